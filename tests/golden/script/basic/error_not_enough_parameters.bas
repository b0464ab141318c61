#language BasicScript
' the main part
  Print(Copy("abc", 2))
