begin
  Print(IntToStr(2 + 3 * 4)); // expect: 14
  Print(IntToStr((2 + 3) * 4)); // expect: 20
  Print(IntToStr(-2 * 3 + 1)); // expect: -5
  Print(BoolToStr(1 + 1 = 2, True)); // expect: True
  Print(BoolToStr(not (1 > 2) and (3 > 2), True)); // expect: True
  Print(IntToStr(7 - 2 - 1)); // expect: 4
  Print(IntToStr(1 shl 4 + 1)); // expect: 17
end.
