var r: Double;
begin
  r := 7 / 2;
  Print(FloatToStr(r)); // expect: 3,5
  Print(IntToStr(7 div 2)); // expect: 3
  Print(IntToStr(-7 div 2)); // expect: -3
  Print(IntToStr(7 mod 3)); // expect: 1
  Print(IntToStr(-7 mod 3)); // expect: -1
  r := 4 / 2;
  Print(FloatToStr(r)); // expect: 2
end.
