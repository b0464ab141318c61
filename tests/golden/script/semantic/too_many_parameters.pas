procedure P(a: Integer); begin end;
begin
  P(1, 2);
end.
// error: 3:8 Too many actual parameters
