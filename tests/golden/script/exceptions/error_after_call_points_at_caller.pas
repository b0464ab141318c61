function One: Integer;
begin
  Result := 1;
end;
var z: Integer;
begin
  z := One - 1;
  z := One div z;
end.
// error: 8:3 Division durch Null
