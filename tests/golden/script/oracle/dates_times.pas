var t: TDateTime;
    h, n, s, ms: Word;
begin
  t := EncodeTime(13, 45, 30, 500);
  DecodeTime(t, h, n, s, ms);
  Print(IntToStr(h) + ':' + IntToStr(n) + ':' + IntToStr(s) + '.' + IntToStr(ms));
  Print(FormatDateTime('hh:nn:ss', t));
  Print(FormatDateTime('dd.mm.yyyy hh:nn', EncodeDate(2023, 11, 9) + EncodeTime(8, 5, 0, 0)));
  Print(FormatDateTime('d.m.yy', EncodeDate(2005, 7, 4)));
end.
