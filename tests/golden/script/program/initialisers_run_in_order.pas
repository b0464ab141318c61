var a: Integer = 2;
var b: Integer = a * 10;
var s: string = 'x' + IntToStr(b);
procedure P;
var local: Integer = 7;
begin
  local := local + 1;
  Print(IntToStr(local));
end;
begin
  Print(s); // expect: x20
  P; // expect: 8
  P; // expect: 8
end.
