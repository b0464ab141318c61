var i: Integer;
begin
  i := Integer(2.5);
end.
// error: 3:16 Incompatible types
