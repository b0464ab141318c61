var s: string;
    i: Integer;
begin
  s := '';
  for i := 1 to 1000 do s := s + IntToStr(i mod 10);
  Print(IntToStr(Length(s)));
  Print(Copy(s, 995, 6));
end.
