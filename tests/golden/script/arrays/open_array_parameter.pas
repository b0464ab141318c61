function Sum(const Values: array of Integer): Integer;
var i: Integer;
begin
  Result := 0;
  for i := 0 to High(Values) do Result := Result + Values[i];
end;
var a: array [0..2] of Integer;
begin
  a[0] := 1; a[1] := 2; a[2] := 3;
  Print(IntToStr(Sum(a))); // expect: 6
  Print(IntToStr(Sum([10, 20]))); // expect: 30
end.
