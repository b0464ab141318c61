#language PascalScript
var i, n: Integer;
    s: string;
begin
  s := '';
  for i := 1 to 5 do s := s + IntToStr(i);
  Print(s); // expect: 12345
  s := '';
  for i := 5 downto 1 do s := s + IntToStr(i);
  Print(s); // expect: 54321
  s := '';
  i := 0;
  while i <= 10 do
  begin
    s := s + IntToStr(i) + ' ';
    i := i + 3;
  end;
  Print(s); // expect: 0 3 6 9 
  s := '';
  i := 10;
  while i >= 1 do
  begin
    s := s + IntToStr(i) + ' ';
    i := i - 4;
  end;
  Print(s); // expect: 10 6 2 
  n := 0;
  while n < 3 do n := n + 1;
  Print(IntToStr(n)); // expect: 3
  n := 0;
  repeat
    n := n + 2;
  until n >= 7;
  Print(IntToStr(n)); // expect: 8
  n := 0;
  repeat
    n := n + 1;
  until not (n < 4);
  Print(IntToStr(n)); // expect: 4
  n := 0;
  while not (n = 2) do n := n + 1;
  Print(IntToStr(n)); // expect: 2
  n := 0;
  while True do
  begin
    n := n + 1;
    if n = 6 then break;
  end;
  Print(IntToStr(n)); // expect: 6
  s := '';
  for i := 1 to 6 do
  begin
    if i mod 2 = 0 then continue;
    if i = 5 then break;
    s := s + IntToStr(i);
  end;
  Print(s + ' ' + IntToStr(i)); // expect: 13 5
end.
