var l: TStringList;
begin
  l := TStringList.Create;
  l.Add('Name=Meier');
  l.Add('Ort=Berlin');
  Print(l.Values['ort'] + ' ' + l.Names[0]); // expect: Berlin Name
  l.Values['Plz'] := '10115';
  l.Values['Name'] := 'Schulz';
  Print(l.CommaText); // expect: Name=Schulz,Ort=Berlin,Plz=10115
  l.Values['Ort'] := '';
  Print(IntToStr(l.Count) + ' ' + IntToStr(l.IndexOfName('plz'))); // expect: 2 1
  l.Free;
end.
