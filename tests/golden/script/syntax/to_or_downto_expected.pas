var i: Integer;
begin
  for i := 1 upto 2 do;
end.
// error: 3:14 'TO' or 'DOWNTO' expected
