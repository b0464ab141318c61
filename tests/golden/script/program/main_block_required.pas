var a: Integer;
procedure P; begin end;
// error: 4:1 'BEGIN' expected
