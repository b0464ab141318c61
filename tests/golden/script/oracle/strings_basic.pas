var s: string;
begin
  s := 'The quick brown fox';
  Print(IntToStr(Length(s)));
  Print(Copy(s, 5, 5));
  Print(IntToStr(Pos('brown', s)));
  Print(UpperCase(s));
  Print(LowerCase('MiXeD'));
  Print(s[1] + s[Length(s)]);
end.
