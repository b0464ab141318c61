var s: string;
begin
  s := 'a' + 1;
end.
// error: 3:12 Incompatible types
