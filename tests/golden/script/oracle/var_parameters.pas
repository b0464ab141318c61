procedure MinMax(const a: array of Integer; var lo, hi: Integer);
var i: Integer;
begin
  lo := a[0]; hi := a[0];
  for i := 1 to High(a) do
  begin
    if a[i] < lo then lo := a[i];
    if a[i] > hi then hi := a[i];
  end;
end;
procedure Append(var s: string; const part: string);
begin
  s := s + part;
end;
var lo, hi: Integer;
    s: string;
begin
  MinMax([4, -2, 9, 7], lo, hi);
  Print(IntToStr(lo) + ' ' + IntToStr(hi));
  s := 'a';
  Append(s, 'b');
  Append(s, 'c');
  Print(s);
end.
