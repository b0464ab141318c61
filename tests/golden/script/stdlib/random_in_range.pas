var i, n: Integer;
    ok: Boolean;
    r: Double;
begin
  Randomize;
  ok := True;
  for i := 1 to 200 do
  begin
    n := Random(6);
    if (n < 0) or (n > 5) then ok := False;
    r := Random;
    if (r < 0) or (r >= 1) then ok := False;
  end;
  Print(BoolToStr(ok, True)); // expect: True
end.
