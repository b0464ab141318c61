#language BasicScript
Sub P(x As Integer)
' no statements
End Sub
' the main part
  P("a")
