begin
  Print(FloatToStr(Sqrt(16))); // expect: 4
  Print(IntToStr(Abs(-7)) + ' ' + FloatToStr(Abs(-2.5))); // expect: 7 2,5
  Print(FloatToStr(Int(3.7)) + ' ' + FormatFloat('0.0', Frac(3.75))); // expect: 3 0,8
  Print(FormatFloat('0.0000', Pi)); // expect: 3,1416
  Print(FormatFloat('0.000', Sin(0) + Cos(0) + ArcTan(1) * 4)); // expect: 4,142
  Print(FormatFloat('0.000', Exp(1)) + ' ' + FormatFloat('0.000', Ln(10))); // expect: 2,718 2,303
  Print(FormatFloat('0.000', Tan(0.5))); // expect: 0,546
end.
