#language PascalScript
var a: Integer;
begin
  if a > 1 Print('x');
end.
// error: 4:12 'THEN' expected
