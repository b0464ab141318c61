begin
  if True Print('x');
end.
// error: 2:11 'THEN' expected
