var l: TStringList;
begin
  l := TStringList.Create;
  l.Free;
  l.Add('x');
end.
// error: 5:3 Zugriffsverletzung: das Objekt wurde bereits freigegeben
