begin
  repeat Print('x') end;
end.
// error: 2:21 'UNTIL' expected
