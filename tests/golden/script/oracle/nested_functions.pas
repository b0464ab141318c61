function SumOfSquares(n: Integer): Integer;
var total: Integer;
  procedure Add(x: Integer);
  begin
    total := total + x * x;
  end;
var i: Integer;
begin
  total := 0;
  for i := 1 to n do Add(i);
  Result := total;
end;
begin
  Print(IntToStr(SumOfSquares(10)));
end.
