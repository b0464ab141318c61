var y, m, d: Word;
    h, n, s, ms: Word;
    i: Integer;
begin
  DecodeDate(EncodeDate(2023, 12, 31), y, m, d);
  Print(IntToStr(y) + '-' + IntToStr(m) + '-' + IntToStr(d)); // expect: 2023-12-31
  DecodeTime(EncodeTime(23, 59, 58, 250), h, n, s, ms);
  Print(IntToStr(h) + ':' + IntToStr(n) + ':' + IntToStr(s) + '.' + IntToStr(ms)); // expect: 23:59:58.250
  Print(BoolToStr(IsLeapYear(2024), True) + BoolToStr(IsLeapYear(1900), True)); // expect: TrueFalse
  i := DaysInMonth(2024, 2);
  Print(IntToStr(i)); // expect: 29
  Print(FormatDateTime('yyyy', StrToDate('01.02.2021'))); // expect: 2021
end.
