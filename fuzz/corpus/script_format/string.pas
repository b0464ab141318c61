var i: Integer;
    s: string;
begin
  s := '';
  for i := 1 to 1000000 do s := s + 'x';
  Print(IntToStr(Length(s)));
end.
