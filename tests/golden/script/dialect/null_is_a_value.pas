// Free Pascal's variants raise on Null arithmetic; here Null propagates and is less than any value.
var v: Variant;
begin
  v := Null;
  v := v - 5;
  Print(BoolToStr(VarIsNull(v), True)); // expect: True
  Print(BoolToStr(Null < -1000, True)); // expect: True
end.
