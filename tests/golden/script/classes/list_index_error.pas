var l: TStringList;
begin
  l := TStringList.Create;
  l.Add('only');
  Print(l[3]);
end.
// error: 5:3 Listenindex überschreitet das Maximum (3)
