begin
  Print(IntToStr(StrToInt('123') * 2));
  Print(IntToStr(StrToInt('-45') + 5));
  Print(FloatToStr(StrToFloat('2.5') * 4));
  Print(IntToStr(StrToInt64('9000000000') div 3));
  Print(IntToStr(StrToIntDef('nope', 7)));
end.
