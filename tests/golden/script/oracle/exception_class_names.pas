var z, r: Integer;
begin
  z := 0;
  try
    r := 5 div z;
  except
    Print(ExceptionClassName);
  end;
  try
    r := StrToInt('12x');
  except
    Print(ExceptionClassName);
  end;
  try
    RaiseException('plain');
  except
    Print(ExceptionClassName + ' ' + ExceptionMessage);
  end;
end.
