var a: Integer;
begin
  a := +1;
end.
// error: 3:8 Expression expected
