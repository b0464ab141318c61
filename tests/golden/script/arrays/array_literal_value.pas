var a: array of Integer;
    v: Variant;
begin
  a := [5, 6, 7];
  Print(IntToStr(Length(a)) + IntToStr(a[2])); // expect: 37
  v := VarArrayCreate([0, 2], varVariant);
  v[1] := 'mid';
  Print(VarToStr(v[1])); // expect: mid
end.
