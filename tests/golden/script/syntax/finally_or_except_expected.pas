begin
  try Print('x') end;
end.
// error: 2:18 'FINALLY' or 'EXCEPT' expected
