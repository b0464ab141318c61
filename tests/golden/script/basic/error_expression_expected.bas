#language BasicScript
' the main part
  Print(1 + )
