// A recursive call that fills one of the caller's own locals through a var parameter: the value
// reaches the caller's activation, not the callee's copy of the slot.
procedure Count(n: Integer; var total: Integer);
var sub: Integer;
begin
  sub := 0;
  if n > 0 then Count(n - 1, sub);
  total := total + sub + 1;
end;

procedure Relay(n: Integer; var total: Integer);
begin
  Count(n, total);
end;

var t: Integer;
begin
  t := 0;
  Count(3, t);
  Print(IntToStr(t)); // expect: 4
  t := 10;
  Relay(2, t);
  Print(IntToStr(t)); // expect: 13
end.
