#language BasicScript
Sub Grade(n As Integer)
  If n >= 90 Then
    Print "sehr gut"
  ElseIf n >= 70 Then
    Print "gut"
  ElseIf n >= 50 Then
    Print "bestanden"
    Print "knapp"
  Else
    Print "nicht bestanden"
  End If
End Sub

Dim i As Integer
Grade 95
Grade 75
Grade 55
Grade 10
i = 3
If i > 2 Then Print "gross" Else Print "klein"
If i > 5 Then Print "nie"
If i = 3 Then Print "drei" : Print "ja"
