var i: Integer;
    s: string;
begin
  s := '';
  for i := 65 to 70 do s := s + Chr(i);
  Print(s);
  Print(IntToStr(Ord('z') - Ord('a')));
  s := 'a'#9'b';
  Print(IntToStr(Length(s)) + ' ' + IntToStr(Ord(s[2])));
end.
