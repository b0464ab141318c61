var i: Integer;
    big: Int64;
begin
  i := 10;
  Inc(i);
  Inc(i, 5);
  Dec(i, 2);
  Dec(i);
  Print(IntToStr(i));
  big := 5000000000;
  Inc(big, 5000000000);
  Print(IntToStr(big));
end.
