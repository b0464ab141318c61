var l: TStringList;
begin
  l := TStringList.Create;
  l.Add('plain');
  l.Add('with space');
  l.Add('say "hi"');
  l.Add('');
  Print(l.CommaText); // expect: plain,"with space","say ""hi""",""
  l.CommaText := 'a, "b c",d';
  Print(IntToStr(l.Count) + l[1]); // expect: 3b c
  l.Free;
end.
