#language BasicScript
Dim a As Integer
' the main part
  If a > 1 Print("x")
