var s: string;
begin
  s := 'Hallo';
  Print(s[1] + s[5]); // expect: Ho
  s[1] := 'B';
  Print(s); // expect: Ballo
  Print(IntToStr(Ord(s[2]))); // expect: 97
end.
