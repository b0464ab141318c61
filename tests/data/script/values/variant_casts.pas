var v: Variant;
begin
  v := '12';
  Print(IntToStr(Integer(v) + 1)); // expect: 13
  v := 7;
  Print(String(v) + '!'); // expect: 7!
  Print(VarToStr(Variant(3) * 2)); // expect: 6
end.
