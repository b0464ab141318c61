var a: Integer;
const K = 2;
procedure Show; begin Print(IntToStr(a * K)); end;
var b: Integer = 5;
const L = K + 1;
begin
  a := b + L;
  Show; // expect: 16
end.
