#language BasicScript
' Comments, letter case and long lines.
DIM Total As Integer
REM the main part
  total = 1 ' a comment
  rem another comment
  TOTAL = Total + _
    2 + _
    3
  PRINT IntToStr(totaL)
  Print "Er sagte ""ja""" & "'"
  Print IntToStr(&H1F)
