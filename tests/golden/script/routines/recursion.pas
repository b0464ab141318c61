function Fact(n: Integer): Int64;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
begin
  Print(IntToStr(Fact(20))); // expect: 2432902008176640000
  Print(IntToStr(Fib(15))); // expect: 610
end.
