function F: Integer;
begin
  F := 1;
end;
begin
end.
// error: 3:3 Left side cannot be assigned to
