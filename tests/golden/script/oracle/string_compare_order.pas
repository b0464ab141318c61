var words: array [0..4] of string;
    i, j: Integer;
    t: string;
begin
  words[0] := 'delta'; words[1] := 'Alpha'; words[2] := 'charlie'; words[3] := 'bravo'; words[4] := 'Echo';
  for i := 0 to 3 do
    for j := i + 1 to 4 do
      if CompareText(words[i], words[j]) > 0 then
      begin
        t := words[i]; words[i] := words[j]; words[j] := t;
      end;
  t := '';
  for i := 0 to 4 do t := t + words[i] + ' ';
  Print(t);
  Print(BoolToStr('Zebra' < 'apple', True));
end.
