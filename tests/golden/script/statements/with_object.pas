var list: TStringList;
begin
  list := TStringList.Create;
  with list do
  begin
    Add('one');
    Add('two');
    Print(IntToStr(Count)); // expect: 2
  end;
  with TStringList.Create do
  begin
    CommaText := 'a,b,c';
    Print(Strings[1]); // expect: b
    Free;
  end;
  list.Free;
end.
