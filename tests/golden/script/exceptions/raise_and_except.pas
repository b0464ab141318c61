begin
  try
    Print('before'); // expect: before
    RaiseException('Etwas ging schief');
    Print('not reached');
  except
    Print(ExceptionClassName); // expect: Exception
    Print(ExceptionMessage); // expect: Etwas ging schief
  end;
  Print('after'); // expect: after
end.
