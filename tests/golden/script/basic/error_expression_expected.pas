#language PascalScript
begin
  Print(1 + );
end.
// error: 3:13 Expression expected
