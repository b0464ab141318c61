var s: string;
begin
  s := 'Grüße äöü';
  Print(UpperCase(s)); // expect: GRÜßE ÄÖÜ
  Print(IntToStr(Length(s))); // expect: 9
  Print(IntToStr(CompareText('Äpfel', 'äPFEL'))); // expect: 0
end.
