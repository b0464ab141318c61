var i, last, count: Integer;
begin
  last := 3;
  count := 0;
  for i := 1 to last do
  begin
    last := 10;
    count := count + 1;
  end;
  Print(IntToStr(count)); // expect: 3
  count := 0;
  for i := 1 to 5 do
  begin
    count := count + 1;
    i := i + 1;
  end;
  Print(IntToStr(count)); // expect: 5
  Print(IntToStr(i)); // expect: 6
end.
