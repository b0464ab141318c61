var i: Integer;
begin
  for i := 1 to 2 Print('x');
end.
// error: 3:19 'DO' expected
