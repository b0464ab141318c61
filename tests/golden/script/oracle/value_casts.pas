var c: Char; b: Boolean; i: Integer; v: Byte; s: string; d: Double;
begin
  c := 'A'; b := True; i := 300;
  Print(IntToStr(Integer(c)) + ' ' + IntToStr(Integer(b)) + ' ' + IntToStr(Ord(Char(i - 234))));
  v := Byte(i);
  Print(IntToStr(v));
  Print(BoolToStr(Boolean(0), True) + ' ' + BoolToStr(Boolean(i), True) + ' ' + BoolToStr(Boolean(c), True));
  Print(IntToStr(Ord(Char(b))) + ' ' + IntToStr(Byte(c)));
  s := String(c) + Char(66);
  Print(s);
  d := Double(i / 1);
  Print(FloatToStr(d / 8));
end.
