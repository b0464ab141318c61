var a: array of Integer;
    i: Integer;
begin
  SetLength(a, 3);
  for i := 0 to 2 do a[i] := i + 1;
  SetLength(a, 5);
  Print(IntToStr(a[2]) + IntToStr(a[4])); // expect: 30
  SetLength(a, 2);
  Print(IntToStr(Length(a))); // expect: 2
end.
