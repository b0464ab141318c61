#language PascalScript
var a: Integer;
begin
  a := 0;
  Print('start'); // expect: start
  Print(IntToStr(10 div a));
end.
// error: 6:3 Division durch Null
