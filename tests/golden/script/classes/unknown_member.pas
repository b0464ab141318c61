var l: TStringList;
begin
  l := TStringList.Create;
  l.Frobnicate;
end.
// error: 4:5 Undeclared identifier: 'Frobnicate'
