#language PascalScript
// Variables with and without a type, initial values, constants.
const Rate = 19;
var i: Integer;
    s: string;
    v: Variant;
    d: Double = 2.5;
begin
  Print(IntToStr(i) + '|' + s + '|'); // expect: 0||
  v := 'text';
  Print(v); // expect: text
  v := 7;
  Print(IntToStr(v * 2)); // expect: 14
  Print(FloatToStr(d * Rate)); // expect: 47,5
  I := 3;
  Print(IntToStr(i)); // expect: 3
end.
