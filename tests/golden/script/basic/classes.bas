#language BasicScript
Dim List As TStringList
Dim Other As TStringList
Dim i As Integer

List = New TStringList
List.Add "b"
List.Add("a")
List.Add "c"
Print IntToStr(List.Count)
List.Sort
Print List.CommaText
Print List.Strings[1] & List[2]
For i = 0 To List.Count - 1 : Print UpperCase(List.Strings[i]) : Next



Other = Nothing
If Other Is Nothing Then Print "nichts"
Other = List
If Other IsNot Nothing Then Print IntToStr(Other.IndexOf("c"))
List.Free
