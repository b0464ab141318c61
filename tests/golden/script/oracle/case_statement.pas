function Describe(n: Integer): string;
begin
  case n of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'medium';
  else
    Result := 'large';
  end;
end;
var i: Integer;
    s: string;
begin
  s := '';
  for i := 0 to 11 do
    if i mod 2 = 0 then s := s + Describe(i) + ' ';
  Print(s);
end.
