var n: Integer;
function Bump: Integer;
begin
  n := n + 1;
  Result := n;
end;
begin
  Bump;
  Bump();
  Print(IntToStr(n)); // expect: 2
end.
