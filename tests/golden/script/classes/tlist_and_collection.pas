var l: TList;
    c: TCollection;
begin
  l := TList.Create;
  l.Add(10);
  l.Add('twenty');
  Print(IntToStr(l.Count) + ' ' + VarToStr(l[1])); // expect: 2 twenty
  l.Delete(0);
  Print(IntToStr(l.IndexOf('twenty'))); // expect: 0
  l.Free;
  c := TCollection.Create;
  c.Add;
  c.Add;
  Print(IntToStr(c.Count) + ' ' + c.Items[1].ClassName); // expect: 2 TCollectionItem
  c.Free;
end.
