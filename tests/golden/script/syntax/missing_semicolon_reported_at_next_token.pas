var a, b: Integer;
begin
  a := 1
  b := 2;
end.
// error: 4:3 ';' expected
