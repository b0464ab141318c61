#language BasicScript
Dim a As Integer, b As Integer
Dim t As Boolean
a = 17
b = 5
Print IntToStr(a Mod b) & " " & IntToStr(a \ b)
Print FloatToStr(a / b)
Print "a" & a & 1.5 & BoolToStr(True)
Print 2 + 3 * 4 - (-1)
t = a > 10 And b < 10
If t Then Print "beides"
If a < 10 Or b = 5 Then Print "eines"
If Not a = b Then Print "verschieden"
If a > 1 Xor b > 1 Then Print "nie" Else Print "xor falsch"
Print "" & (a And 1) & (a Or 2) & (a Xor 1)
If "abc" < "abd" And "x" = "x" And a <> b And a >= 17 And b <= 5 Then Print "vergleiche"
