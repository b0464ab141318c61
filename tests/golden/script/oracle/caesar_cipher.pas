function Shift(const s: string; n: Integer): string;
var i, c: Integer;
begin
  Result := s;
  for i := 1 to Length(s) do
  begin
    c := Ord(s[i]);
    if (c >= 65) and (c <= 90) then Result[i] := Chr((c - 65 + n) mod 26 + 65)
    else if (c >= 97) and (c <= 122) then Result[i] := Chr((c - 97 + n) mod 26 + 97);
  end;
end;
begin
  Print(Shift('Hello, World', 3));
  Print(Shift(Shift('Round Trip', 13), 13));
end.
