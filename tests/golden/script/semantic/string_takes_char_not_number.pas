var s: string;
begin
  s := 'x';
  s := s[1];
  s := 5;
end.
// error: 5:8 Incompatible types
