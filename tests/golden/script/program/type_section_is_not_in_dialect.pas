type TNum = Integer;
begin
end.
// error: 1:1 'BEGIN' expected
