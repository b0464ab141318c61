begin
  Print(IntToStr(-42)); // expect: -42
  Print(IntToStr(StrToInt(' 17') + StrToInt('$10'))); // expect: 33
  Print(FloatToStr(StrToFloat('2,5') * 2)); // expect: 5
  Print(FloatToStr(0.1 + 0.2)); // expect: 0,3
  Print(FloatToStr(1/3)); // expect: 0,333333333333333
  Print(BoolToStr(StrToBool('true'), True)); // expect: True
  Print(VarToStr(Null) + '|' + VarToStr(3)); // expect: |3
  Print(IntToStr(StrToIntDef('x', -1))); // expect: -1
end.
