procedure Count;
var total: Integer;
  procedure AddTo(n: Integer);
  begin
    total := total + n;
  end;
begin
  total := 0;
  AddTo(3);
  AddTo(4);
  Print(IntToStr(total)); // expect: 7
end;
begin
  Count;
end.
