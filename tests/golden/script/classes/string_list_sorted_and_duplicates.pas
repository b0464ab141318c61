var l: TStringList;
    i: Integer;
begin
  l := TStringList.Create;
  l.Sorted := True;
  l.Add('m'); l.Add('c'); l.Add('x'); l.Add('c');
  Print(l.CommaText); // expect: c,m,x
  l.Duplicates := dupAccept;
  l.Add('c');
  Print(l.CommaText); // expect: c,c,m,x
  if l.Find('m', i) then Print('m at ' + IntToStr(i)); // expect: m at 2
  l.Duplicates := dupError;
  try
    l.Add('x');
  except
    Print(ExceptionMessage); // expect: Stringliste erlaubt keine Duplikate
  end;
  l.Free;
end.
