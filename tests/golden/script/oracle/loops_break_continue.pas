var i, total: Integer;
begin
  total := 0;
  for i := 1 to 100 do
  begin
    if i mod 3 = 0 then continue;
    if total > 200 then break;
    total := total + i;
  end;
  Print(IntToStr(total) + ' ' + IntToStr(i));
  i := 0;
  while True do
  begin
    i := i + 1;
    if i >= 5 then break;
  end;
  Print(IntToStr(i));
end.
