var l: TStringList;
begin
  l := TStringList.Create;
  l.Add('host=localhost');
  l.Add('port=8080');
  Print(l.Values['port']);
  l.Values['user'] := 'admin';
  Print(IntToStr(l.Count) + ' ' + l.Names[2]);
  Print(IntToStr(l.IndexOfName('host')));
  l.CommaText := 'x,y,"z z"';
  Print(IntToStr(l.Count) + ' ' + l[2]);
  l.Free;
end.
