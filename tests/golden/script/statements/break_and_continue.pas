var i: Integer;
    s: string;
begin
  s := '';
  for i := 1 to 10 do
  begin
    if i mod 2 = 0 then continue;
    if i > 7 then break;
    s := s + IntToStr(i);
  end;
  Print(s); // expect: 1357
  Print(IntToStr(i)); // expect: 9
  i := 0;
  repeat
    i := i + 1;
    if i = 4 then break;
  until False;
  Print(IntToStr(i)); // expect: 4
end.
