begin
  Print(FormatFloat('0.00', 1234.5678));
  Print(FormatFloat('#,##0.00', 1234567.891));
  Print(FormatFloat('000', 7));
  Print(FormatFloat('#.###', 0.25));
  Print(FormatFloat('0.0', -12.34));
  Print(FormatFloat('#,##0', 999999.4));
  Print(FormatFloat('0.00;(0.00)', -5.5));
end.
