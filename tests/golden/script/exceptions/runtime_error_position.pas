var a: Integer;
begin
  a := 0;
  Print('start'); // expect: start
  a := 10 div a;
end.
// error: 5:3 Division durch Null
