#language PascalScript
var List: TStringList;
    Other: TStringList;
    i: Integer;
begin
  List := TStringList.Create;
  List.Add('b');
  List.Add('a');
  List.Add('c');
  Print(IntToStr(List.Count)); // expect: 3
  List.Sort;
  Print(List.CommaText); // expect: a,b,c
  Print(List.Strings[1] + List[2]); // expect: bc
  for i := 0 to List.Count - 1 do Print(UpperCase(List.Strings[i]));
  // expect: A
  // expect: B
  // expect: C
  Other := nil;
  if Other = nil then Print('nichts'); // expect: nichts
  Other := List;
  if Other <> nil then Print(IntToStr(Other.IndexOf('c'))); // expect: 2
  List.Free;
end.
