// A Variant operand converts by the variant rules, not as an ordinal: a variant True is -1.
var v: Variant;
begin
  v := '12';
  Print(IntToStr(Integer(v) + 1)); // expect: 13
  v := 7;
  Print(String(v) + '!'); // expect: 7!
  Print(VarToStr(Variant(3) * 2)); // expect: 6
  v := True;
  Print(IntToStr(Integer(v))); // expect: -1
end.
