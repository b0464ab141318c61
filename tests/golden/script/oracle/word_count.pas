function CountWords(const s: string): Integer;
var i: Integer;
    inWord: Boolean;
begin
  Result := 0;
  inWord := False;
  for i := 1 to Length(s) do
    if s[i] = ' ' then inWord := False
    else if not inWord then
    begin
      inWord := True;
      Result := Result + 1;
    end;
end;
begin
  Print(IntToStr(CountWords('  one two  three   four ')));
  Print(IntToStr(CountWords('')));
end.
