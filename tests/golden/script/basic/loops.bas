#language BasicScript
Dim i As Integer, n As Integer
Dim s As String
s = ""
For i = 1 To 5 : s = s & i : Next
Print s
s = ""
For i = 5 To 1 Step -1 : s = s & i : Next i
Print s
s = ""
For i = 0 To 10 Step 3
  s = s & i & " "
Next
Print s
s = ""
For i = 10 To 1 Step -4
  s = s & i & " "
Next
Print s
n = 0
While n < 3 : n = n + 1 : Wend
Print IntToStr(n)
n = 0
Do
  n = n + 2
Loop Until n >= 7
Print IntToStr(n)
n = 0
Do
  n = n + 1
Loop While n < 4
Print IntToStr(n)
n = 0
Do Until n = 2 : n = n + 1 : Loop
Print IntToStr(n)
n = 0
Do
  n = n + 1
  If n = 6 Then Exit Do
Loop
Print IntToStr(n)
s = ""
For i = 1 To 6
  If i Mod 2 = 0 Then Continue For
  If i = 5 Then Exit For
  s = s & i
Next
Print s & " " & i
