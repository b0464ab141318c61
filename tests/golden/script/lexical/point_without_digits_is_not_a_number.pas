var r: Double;
begin
  r := 1.;
end.
// error: 3:9 ';' expected
