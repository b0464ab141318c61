var i: Integer;
begin
  i := 1.5;
end.
// error: 3:8 Incompatible types
