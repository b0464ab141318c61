begin
  Print(BoolToStr(ValidInt('12'), True) + BoolToStr(ValidInt('1.2'), True)); // expect: TrueFalse
  Print(BoolToStr(ValidFloat('1,5'), True) + BoolToStr(ValidFloat('x'), True)); // expect: TrueFalse
  Print(BoolToStr(ValidDate('29.02.2024'), True) + BoolToStr(ValidDate('30.02.2024'), True)); // expect: TrueFalse
  Print(ExtractFilePath('C:\data\templates\a.pas')); // expect: C:\data\templates\
  Print(ExtractFilePath('a.pas') + '|'); // expect: |
end.
