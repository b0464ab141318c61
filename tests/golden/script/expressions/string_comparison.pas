begin
  Print(BoolToStr('abc' < 'abd', True)); // expect: True
  Print(BoolToStr('B' < 'a', True)); // expect: True
  Print(BoolToStr('abc' = 'ABC', True)); // expect: False
  Print(BoolToStr('ab' < 'abc', True)); // expect: True
end.
