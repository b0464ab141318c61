procedure P(a, b: Integer); begin end;
begin
  P(1);
end.
// error: 3:3 Not enough actual parameters
