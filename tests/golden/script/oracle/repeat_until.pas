var n, digits: Integer;
begin
  n := 987654;
  digits := 0;
  repeat
    digits := digits + n mod 10;
    n := n div 10;
  until n = 0;
  Print(IntToStr(digits));
end.
