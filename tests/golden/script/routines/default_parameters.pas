function Join(const A: string; const B: string = '-'; Times: Integer = 1): string;
var i: Integer;
begin
  Result := A;
  for i := 1 to Times do Result := Result + B;
end;
const Sep = '+';
function WithConst(x: string = Sep): string; begin Result := x; end;
function Neg(x: Integer = -5): Integer; begin Result := x; end;
begin
  Print(Join('a')); // expect: a-
  Print(Join('a', '*', 3)); // expect: a***
  Print(WithConst + IntToStr(Neg)); // expect: +-5
end.
