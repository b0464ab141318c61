var r: Double;
    i: Integer;
begin
  i := 3;
  r := i + 0.5;
  Print(FloatToStr(r)); // expect: 3,5
  r := i * 2;
  Print(FloatToStr(r)); // expect: 6
end.
