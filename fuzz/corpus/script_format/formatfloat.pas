var i: Integer;
    s: string;
begin
  for i := 1 to 100000 do s := FormatFloat('#,##0.00', i * 1.5);
  Print(s);
end.
