var a, b, t: Int64;
    i: Integer;
begin
  a := 0; b := 1;
  for i := 1 to 80 do
  begin
    t := a + b; a := b; b := t;
  end;
  Print(IntToStr(a));
end.
