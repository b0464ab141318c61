#language PascalScript
function Half(const s: string): Integer;
begin
  Result := StrToInt(s) div 2;
end;
begin
  Print(IntToStr(Half('8'))); // expect: 4
  Print(IntToStr(Half('x')));
end.
// error: 4:3 'x' ist kein gültiger Integerwert
