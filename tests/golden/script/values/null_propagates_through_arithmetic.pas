var v, w: Variant;
begin
  v := Null;
  w := v + 1;
  if VarIsNull(w) then Print('null + 1 is null'); // expect: null + 1 is null
  w := v * 2.5;
  Print(IntToStr(VarType(w))); // expect: 1
  Print(VarToStr(w) + '|'); // expect: |
end.
