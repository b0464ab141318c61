#language BasicScript
Dim n As Integer
n = 0
Try
  n = 10 \ n
Catch
  Print "Fehler: " & ExceptionMessage
End Try
Try
  Print "Arbeit"
Finally
  Print "Aufraeumen"
End Try
