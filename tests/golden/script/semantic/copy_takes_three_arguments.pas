begin
  Print(Copy('abc', 2));
end.
// error: 2:9 Not enough actual parameters
