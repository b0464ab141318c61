var x, y: Double;
begin
  x := 10; y := 4;
  Print(FloatToStr(x / y));
  Print(FloatToStr(x * y + 0.25));
  Print(FormatFloat('0.000', x / 3));
  Print(BoolToStr(Sqrt(2) * Sqrt(2) - 2 < 1e-12, True));
end.
