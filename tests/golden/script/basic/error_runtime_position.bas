#language BasicScript
Dim a As Integer
' the main part
  a = 0
  Print("start")
  Print(IntToStr(10 \ a))
