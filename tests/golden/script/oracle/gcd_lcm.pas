function Gcd(a, b: Integer): Integer;
begin
  while b <> 0 do
  begin
    Result := b;
    b := a mod b;
    a := Result;
  end;
  Result := a;
end;
begin
  Print(IntToStr(Gcd(462, 1071)));
  Print(IntToStr(Gcd(17, 5)));
  Print(IntToStr(12 * 18 div Gcd(12, 18)));
end.
