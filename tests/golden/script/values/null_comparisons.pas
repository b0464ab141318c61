var v: Variant;
begin
  v := Null;
  Print(BoolToStr(v = Null, True)); // expect: True
  Print(BoolToStr(v = 0, True)); // expect: False
  Print(BoolToStr(v <> 0, True)); // expect: True
  Print(BoolToStr(v < 0, True)); // expect: True
  Print(BoolToStr(v > 'a', True)); // expect: False
end.
