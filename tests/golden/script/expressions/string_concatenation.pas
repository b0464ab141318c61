var s: string;
    c: Char;
begin
  c := 'b';
  s := 'a' + c + 'c';
  Print(s); // expect: abc
  s := s + s;
  Print(s); // expect: abcabc
  s := '';
  s := s + 'x' + IntToStr(1) + c;
  Print(s); // expect: x1b
end.
