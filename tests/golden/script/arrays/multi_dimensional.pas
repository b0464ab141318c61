var grid: array [1..3, 1..2] of Integer;
    i, j: Integer;
begin
  for i := 1 to 3 do
    for j := 1 to 2 do
      grid[i, j] := i * 10 + j;
  Print(IntToStr(grid[3, 2]) + ' ' + IntToStr(grid[2][1])); // expect: 32 21
end.
