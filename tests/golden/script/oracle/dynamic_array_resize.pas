var a: array of string;
    i: Integer;
    s: string;
begin
  SetLength(a, 3);
  a[0] := 'x'; a[1] := 'y'; a[2] := 'z';
  SetLength(a, 5);
  a[4] := 'w';
  s := '';
  for i := 0 to High(a) do s := s + '[' + a[i] + ']';
  Print(s + ' ' + IntToStr(Length(a)));
  SetLength(a, 1);
  Print(a[0] + ' ' + IntToStr(Length(a)));
end.
