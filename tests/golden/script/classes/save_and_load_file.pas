var l: TStringList;
    name: string;
begin
  name := TempFolder + 'roundtrip.txt';
  l := TStringList.Create;
  l.Add('one');
  l.Add('zwei');
  l.SaveToFile(name);
  l.Clear;
  l.LoadFromFile(name);
  Print(l.CommaText); // expect: one,zwei
  l.Free;
end.
