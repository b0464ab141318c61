var l, inner: TStringList;
begin
  l := TStringList.Create;
  inner := TStringList.Create;
  inner.Add('deep');
  l.AddObject('key', inner);
  Print(TStringList(l.Objects[0]).Strings[0]); // expect: deep
  if l.Objects[0] is TStringList then Print('is a list'); // expect: is a list
  Print(l.Objects[0].ClassName); // expect: TStringList
  inner.Free;
  l.Free;
end.
