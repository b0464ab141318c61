var l: TStringList;
    i: Integer;
begin
  l := TStringList.Create;
  try
    l.Add('pear');
    l.Add('apple');
    l.Add('fig');
    l.Sort;
    for i := 0 to l.Count - 1 do Print(IntToStr(i) + ':' + l[i]);
    Print(IntToStr(l.IndexOf('fig')) + ' ' + IntToStr(l.IndexOf('kiwi')));
    l.Delete(0);
    Print(l.CommaText);
  finally
    l.Free;
  end;
end.
