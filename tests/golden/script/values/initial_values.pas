var i: Integer; r: Double; s: string; b: Boolean; v: Variant; o: TStringList;
begin
  Print(IntToStr(i) + FloatToStr(r) + '[' + s + ']' + BoolToStr(b, True)); // expect: 00[]False
  Print(IntToStr(VarType(v))); // expect: 1
  if o = nil then Print('nil'); // expect: nil
end.
