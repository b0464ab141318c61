var a, b: Integer;
begin
  a := 17; b := 5;
  Print(IntToStr(a + b) + ' ' + IntToStr(a - b) + ' ' + IntToStr(a * b));
  Print(IntToStr(a div b) + ' ' + IntToStr(a mod b));
  Print(IntToStr(-a div b) + ' ' + IntToStr(-a mod b));
  Print(IntToStr(a * b - a div b + a mod b * 3));
  Print(IntToStr((a + b) * (a - b)));
end.
