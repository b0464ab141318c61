var i, n: Integer;
    s: string;
begin
  s := '';
  for i := 5 downto 1 do s := s + IntToStr(i);
  Print(s); // expect: 54321
  for i := 1 to 3 do;
  Print(IntToStr(i)); // expect: 3
  n := 0;
  for i := 3 to 1 do n := n + 1;
  Print(IntToStr(n)); // expect: 0
end.
