var a, b: Int64;
begin
  a := 1;
  b := 1;
  while a < 1000000000000 do
  begin
    a := a * 7;
    b := b + 1;
  end;
  Print(IntToStr(a) + ' ' + IntToStr(b));
  Print(IntToStr(a div 1000) + ' ' + IntToStr(a mod 1000));
end.
