var d: TDateTime;
    y, m, day: Word;
begin
  d := EncodeDate(2024, 2, 28) + 2;
  DecodeDate(d, y, m, day);
  Print(IntToStr(y) + '-' + IntToStr(m) + '-' + IntToStr(day));
  Print(FormatDateTime('yyyy-mm-dd', EncodeDate(2000, 1, 1) - 1));
  Print(IntToStr(DayOfWeek(EncodeDate(2024, 1, 1))));
  Print(BoolToStr(IsLeapYear(2000), True) + ' ' + BoolToStr(IsLeapYear(2100), True));
  Print(FloatToStr(EncodeDate(2024, 1, 1) - EncodeDate(2023, 1, 1)));
end.
