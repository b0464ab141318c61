begin
  Missing := 1;
end.
// error: 2:3 Undeclared identifier: 'Missing'
