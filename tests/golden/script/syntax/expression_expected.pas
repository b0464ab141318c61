var a: Integer;
begin
  a := * 2;
end.
// error: 3:8 Expression expected
