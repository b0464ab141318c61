var a: Integer;
begin
  a := 200;
  Print(IntToStr(a and 15) + ' ' + IntToStr(a or 7) + ' ' + IntToStr(a xor 255));
  Print(IntToStr(a shl 3) + ' ' + IntToStr(a shr 2));
  Print(IntToStr(1 shl 20));
end.
