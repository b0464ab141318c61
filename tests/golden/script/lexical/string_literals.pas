var s: string;
begin
  s := 'it''s';
  Print(s); // expect: it's
  s := 'a'#13#10'b';
  Print(IntToStr(Length(s))); // expect: 4
  s := #$41#66'C';
  Print(s); // expect: ABC
  Print(''); // expect:
end.
