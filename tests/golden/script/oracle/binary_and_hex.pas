function ToBinary(n: Integer): string;
begin
  Result := '';
  repeat
    Result := IntToStr(n mod 2) + Result;
    n := n div 2;
  until n = 0;
end;
begin
  Print(ToBinary(0) + ' ' + ToBinary(5) + ' ' + ToBinary(255));
  Print(IntToHex(255, 4) + ' ' + IntToHex(4096, 2));
end.
