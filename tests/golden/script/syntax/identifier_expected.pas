var 1x: Integer;
begin
end.
// error: 1:5 Identifier expected
