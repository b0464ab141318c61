var data: array of Integer;
procedure QuickSort(lo, hi: Integer);
var i, j, pivot, t: Integer;
begin
  i := lo; j := hi;
  pivot := data[(lo + hi) div 2];
  repeat
    while data[i] < pivot do i := i + 1;
    while data[j] > pivot do j := j - 1;
    if i <= j then
    begin
      t := data[i]; data[i] := data[j]; data[j] := t;
      i := i + 1; j := j - 1;
    end;
  until i > j;
  if lo < j then QuickSort(lo, j);
  if i < hi then QuickSort(i, hi);
end;
var k, seed: Integer;
    s: string;
begin
  SetLength(data, 20);
  seed := 7;
  for k := 0 to 19 do
  begin
    seed := (seed * 31 + 11) mod 97;
    data[k] := seed;
  end;
  QuickSort(0, 19);
  s := '';
  for k := 0 to 19 do s := s + IntToStr(data[k]) + ' ';
  Print(s);
end.
