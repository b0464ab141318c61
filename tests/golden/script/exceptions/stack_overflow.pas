function Down(n: Integer): Integer;
begin
  Result := Down(n + 1) + 1;
end;
begin
  Down(0);
end.
// error: 3:3 Stack overflow
