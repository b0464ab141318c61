#language BasicScript
Const K = 1
' the main part
  K = 2
