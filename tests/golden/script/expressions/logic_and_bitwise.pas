begin
  Print(IntToStr(12 and 10)); // expect: 8
  Print(IntToStr(12 or 3)); // expect: 15
  Print(IntToStr(12 xor 10)); // expect: 6
  Print(IntToStr(not 0)); // expect: -1
  Print(BoolToStr(True xor True, True)); // expect: False
  Print(BoolToStr(False or True, True)); // expect: True
end.
