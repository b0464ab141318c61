var r: Double;
    big: Int64;
begin
  Print(IntToStr($FF)); // expect: 255
  r := 1.5e3;
  Print(FloatToStr(r)); // expect: 1500
  r := 2e3;
  Print(FloatToStr(r)); // expect: 2000
  big := 3000000000;
  Print(IntToStr(big + 1)); // expect: 3000000001
end.
