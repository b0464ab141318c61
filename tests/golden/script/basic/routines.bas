#language BasicScript
Function Twice(x As Integer) As Integer
  Twice = x * 2
End Function

Function Fact(n As Integer) As Integer
  If n <= 1 Then
    Return 1
  End If
  Return n * Fact(n - 1)
End Function

Sub Swap(ByRef a As String, ByRef b As String)
  Dim t As String
  t = a
  a = b
  b = t
End Sub

Function Greet(ByVal Name As String, Optional Greeting As String = "Hallo") As String
  Return Greeting & " " & Name
End Function

Sub Show(S As String)
  Print "[" & S & "]"
End Sub

Dim x As String, y As String
x = "a"
y = "b"
Print IntToStr(Twice(21))
Print IntToStr(Fact(5))
Swap x, y
Print x & y
Print Greet("Welt")
Print Greet("Welt", "Servus")
Show "eins"
Call Show("zwei")
