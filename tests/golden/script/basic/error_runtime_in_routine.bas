#language BasicScript
Function Half(s As String) As Integer
' the body
  Return StrToInt(s) \ 2
End Function
' the main part
  Print(IntToStr(Half("8")))
  Print(IntToStr(Half("x")))
