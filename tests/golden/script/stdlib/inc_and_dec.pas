var i: Integer;
    v: Variant;
    r: Int64;
begin
  i := 5;
  Inc(i);
  Inc(i, 10);
  Dec(i, 3);
  Dec(i);
  Print(IntToStr(i)); // expect: 12
  v := 1;
  Inc(v, 2);
  Print(VarToStr(v)); // expect: 3
  r := 4294967295;
  Inc(r);
  Print(IntToStr(r)); // expect: 4294967296
end.
