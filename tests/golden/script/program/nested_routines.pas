function Outer(x: Integer): Integer;
var base: Integer;
  function Inner(y: Integer): Integer;
  begin
    Result := base + y;
  end;
begin
  base := 100;
  Result := Inner(x) * 2;
end;
begin
  Print(IntToStr(Outer(5))); // expect: 210
end.
