var counts: array [0..9] of Integer;
    i, v: Integer;
    line: string;
begin
  for i := 0 to 9 do counts[i] := 0;
  v := 3;
  for i := 1 to 200 do
  begin
    v := (v * 17 + 5) mod 101;
    counts[v mod 10] := counts[v mod 10] + 1;
  end;
  line := '';
  for i := 0 to 9 do line := line + IntToStr(counts[i]) + ' ';
  Print(line);
end.
