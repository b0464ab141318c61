var a: Integer;
begin
  if a = 0 then a := 1;
  else a := 2;
end.
// error: 4:3 Statement expected
