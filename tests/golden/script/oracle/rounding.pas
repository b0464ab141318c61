begin
  Print(IntToStr(Round(2.4)) + ' ' + IntToStr(Round(2.6)) + ' ' + IntToStr(Round(-2.6)));
  Print(IntToStr(Round(0.5)) + ' ' + IntToStr(Round(1.5)) + ' ' + IntToStr(Round(2.5)));
  Print(IntToStr(Trunc(9.99)) + ' ' + IntToStr(Trunc(-9.99)));
  Print(FloatToStr(Int(5.75)) + ' ' + FloatToStr(Frac(5.75)));
  Print(IntToStr(Abs(-12)) + ' ' + FloatToStr(Abs(-1.25)));
end.
