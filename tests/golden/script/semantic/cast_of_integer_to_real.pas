var d: Double;
begin
  d := Double(2);
end.
// error: 3:15 Incompatible types
