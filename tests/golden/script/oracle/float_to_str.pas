var x: Double;
begin
  x := 1.5;
  Print(FloatToStr(x));
  Print(FloatToStr(100));
  Print(FloatToStr(0.1));
  Print(FloatToStr(2 / 3));
  Print(FloatToStr(123456789.125));
  Print(FloatToStr(-0.0625));
end.
