#language PascalScript
procedure P(x: Integer);
begin
end;
begin
  P('a');
end.
// error: 6:5 Incompatible types
