#language PascalScript
var a, b: Integer;
    t: Boolean;
begin
  a := 17;
  b := 5;
  Print(IntToStr(a mod b) + ' ' + IntToStr(a div b)); // expect: 2 3
  Print(FloatToStr(a / b)); // expect: 3,4
  Print('a' + IntToStr(a) + FloatToStr(1.5) + BoolToStr(True)); // expect: a171,5-1
  Print(IntToStr(2 + 3 * 4 - (-1))); // expect: 15
  t := (a > 10) and (b < 10);
  if t then Print('beides'); // expect: beides
  if (a < 10) or (b = 5) then Print('eines'); // expect: eines
  if not (a = b) then Print('verschieden'); // expect: verschieden
  if (a > 1) xor (b > 1) then Print('nie') else Print('xor falsch'); // expect: xor falsch
  Print(IntToStr(a and 1) + IntToStr(a or 2) + IntToStr(a xor 1)); // expect: 11916
  if ('abc' < 'abd') and ('x' = 'x') and (a <> b) and (a >= 17) and (b <= 5) then Print('vergleiche'); // expect: vergleiche
end.
