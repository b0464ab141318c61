var l: TStringList;
    i: Integer;
begin
  l := TStringList.Create;
  try
    l.Add('banana');
    l.Add('apple');
    l.Insert(0, 'cherry');
    Print(IntToStr(l.Count) + ' ' + l[0] + ' ' + l.Strings[2]); // expect: 3 cherry apple
    Print(IntToStr(l.IndexOf('BANANA'))); // expect: 1
    l.Sort;
    Print(l.CommaText); // expect: apple,banana,cherry
    l.Delete(1);
    l.Move(1, 0);
    Print(l.CommaText); // expect: cherry,apple
    l[0] := 'date';
    Print(IntToStr(Length(l.Text))); // expect: 13
    for i := l.Count - 1 downto 0 do l.Delete(i);
    Print(IntToStr(l.Count)); // expect: 0
  finally
    l.Free;
  end;
end.
