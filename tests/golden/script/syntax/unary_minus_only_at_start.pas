var a: Integer;
begin
  a := -2 * 3;
  a := 2 * -3;
end.
// error: 4:12 Expression expected
