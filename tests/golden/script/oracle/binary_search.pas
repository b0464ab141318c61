function Find(const a: array of Integer; value: Integer): Integer;
var lo, hi, mid: Integer;
begin
  Result := -1;
  lo := 0; hi := High(a);
  while lo <= hi do
  begin
    mid := (lo + hi) div 2;
    if a[mid] = value then
    begin
      Result := mid;
      exit;
    end;
    if a[mid] < value then lo := mid + 1 else hi := mid - 1;
  end;
end;
var a: array [0..9] of Integer;
    i: Integer;
begin
  for i := 0 to 9 do a[i] := i * 3;
  Print(IntToStr(Find(a, 12)) + ' ' + IntToStr(Find(a, 13)) + ' ' + IntToStr(Find(a, 0)) + ' ' + IntToStr(Find(a, 27)));
end.
