var p, q: Boolean;
begin
  p := True; q := False;
  Print(BoolToStr(p and q, True) + ' ' + BoolToStr(p or q, True) + ' ' + BoolToStr(p xor q, True));
  Print(BoolToStr(not p, True));
  Print(BoolToStr((3 > 2) = True, True));
  Print(BoolToStr(False < True, True));
end.
