#language BasicScript
Sub Classify(n As Integer)
  Select Case n
    Case 1, 2, 3
      Print "klein"
    Case 4 To 9
      Print "mittel"
    Case 10
      Print "zehn"
      Print "rund"
    Case Else
      Print "gross"
  End Select
End Sub

Sub Fruit(s As String)
  Select Case s
    Case "Apfel", "Birne" : Print s & " ist Obst"
    Case Else : Print s & " ist etwas anderes"
  End Select
End Sub

Classify 2
Classify 7
Classify 10
Classify 99
Fruit "Birne"
Fruit "Stein"
