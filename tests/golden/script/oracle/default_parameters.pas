function Pad(const s: string; width: Integer = 6; const fill: string = '.'): string;
begin
  Result := s;
  while Length(Result) < width do Result := fill + Result;
end;
begin
  Print(Pad('ab'));
  Print(Pad('ab', 4));
  Print(Pad('ab', 5, '0'));
end.
