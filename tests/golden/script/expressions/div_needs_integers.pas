var r: Double;
begin
  r := 1.5 div 2;
end.
// error: 3:12 Incompatible types
