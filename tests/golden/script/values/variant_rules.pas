var v, w: Variant;
begin
  v := '12';
  w := v + 3;
  Print(VarToStr(w)); // expect: 15
  v := 'ab';
  w := v + 'cd';
  Print(VarToStr(w)); // expect: abcd
  v := 2;
  w := v / 4;
  Print(VarToStr(w)); // expect: 0,5
  v := True;
  Print(VarToStr(v)); // expect: True
  Print(IntToStr(VarType(3000000000))); // expect: 20
end.
