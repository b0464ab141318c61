var r: Double;
begin
  r := StrToFloat('abc');
end.
// error: 3:3 'abc' ist kein gültiger Gleitkommawert
