#language PascalScript
var a: Integer;
begin
  Print(b);
end.
// error: 4:9 Undeclared identifier: 'b'
