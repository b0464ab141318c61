var a: array [2..4] of Integer;
    i, sum: Integer;
begin
  for i := 2 to 4 do a[i] := i * 10;
  sum := 0;
  for i := Low(a) to High(a) do sum := sum + a[i];
  Print(IntToStr(sum)); // expect: 90
  Print(IntToStr(Length(a))); // expect: 3
end.
