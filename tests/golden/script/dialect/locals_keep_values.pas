// Free Pascal starts each call with undefined locals; in this dialect a local keeps its value.
procedure Counter;
var calls: Integer;
begin
  calls := calls + 1;
  Print(IntToStr(calls));
end;
function Depth(n: Integer): Integer;
var mine: Integer;
begin
  mine := n;
  if n > 0 then Depth(n - 1);
  Result := mine;  // restored after the recursive call returned
end;
begin
  Counter; // expect: 1
  Counter; // expect: 2
  Counter; // expect: 3
  Print(IntToStr(Depth(3))); // expect: 3
end.
