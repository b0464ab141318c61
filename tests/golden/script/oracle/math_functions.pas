begin
  Print(FormatFloat('0.000000', Sqrt(10)));
  Print(FormatFloat('0.000000', Sin(1) + Cos(1)));
  Print(FormatFloat('0.000000', ArcTan(1)));
  Print(FormatFloat('0.000000', Exp(2)));
  Print(FormatFloat('0.000000', Ln(100)));
  Print(FormatFloat('0.000000', Pi));
  Print(FormatFloat('0.000000', Tan(0.3)));
end.
