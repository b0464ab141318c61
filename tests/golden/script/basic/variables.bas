#language BasicScript
' Variables with and without a type, initial values, constants.
Const Rate = 19
Dim i As Integer
Dim s As String
Dim v
Dim d As Double = 2.5

Print IntToStr(i) & "|" & s & "|"
v = "text"
Print v
v = 7
Print IntToStr(v * 2)
Print FloatToStr(d * Rate)
I = 3
Print IntToStr(i)
