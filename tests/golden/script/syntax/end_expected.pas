begin
  Print('x');
// error: 4:1 'END' expected
