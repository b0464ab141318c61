var a, b: array of Integer;
begin
  SetLength(a, 2);
  a[0] := 1;
  b := a;
  b[0] := 99;
  Print(IntToStr(a[0]) + ' ' + IntToStr(b[0])); // expect: 1 99
end.
