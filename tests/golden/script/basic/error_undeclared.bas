#language BasicScript
Dim a As Integer
' the main part
  Print(b)
