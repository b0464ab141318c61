function Reverse(const s: string): string;
var i: Integer;
begin
  Result := '';
  for i := Length(s) downto 1 do Result := Result + s[i];
end;
function IsPalindrome(const s: string): Boolean;
begin
  Result := LowerCase(s) = LowerCase(Reverse(s));
end;
begin
  Print(Reverse('Pascal'));
  Print(BoolToStr(IsPalindrome('Otto'), True) + ' ' + BoolToStr(IsPalindrome('Anna2'), True));
end.
