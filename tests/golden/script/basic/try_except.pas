#language PascalScript
var n: Integer;
begin
  n := 0;
  try
    n := 10 div n;
  except
    Print('Fehler: ' + ExceptionMessage); // expect: Fehler: Division durch Null
  end;
  try
    Print('Arbeit'); // expect: Arbeit
  finally
    Print('Aufraeumen'); // expect: Aufraeumen
  end;
end.
