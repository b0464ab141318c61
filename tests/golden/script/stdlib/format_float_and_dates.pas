var d: TDateTime;
begin
  Print(FormatFloat(',#######0.00', 1234567.5)); // expect: 1.234.567,50
  Print(FormatFloat('0.00', -0.125)); // expect: -0,13
  Print(FormatFloat('#.##', 0)); // expect:
  d := EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
  Print(FormatDateTime('dd.mm.yyyy hh:nn:ss', d)); // expect: 05.03.2024 14:07:09
  Print(DateToStr(d)); // expect: 05.03.2024
  Print(IntToStr(DayOfWeek(d))); // expect: 3
  Print(FloatToStr(EncodeDate(1899, 12, 30))); // expect: 0
end.
