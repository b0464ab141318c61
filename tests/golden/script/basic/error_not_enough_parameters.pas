#language PascalScript
begin
  Print(Copy('abc', 2));
end.
// error: 3:9 Not enough actual parameters
