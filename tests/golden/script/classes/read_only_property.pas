var l: TStringList;
begin
  l := TStringList.Create;
  l.Count := 3;
end.
// error: 4:3 Left side cannot be assigned to
