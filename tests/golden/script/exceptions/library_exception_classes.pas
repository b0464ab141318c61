var i, z: Integer;
begin
  z := 0;
  try
    i := 1 div z;
  except
    Print(ExceptionClassName + ': ' + ExceptionMessage); // expect: EDivByZero: Division durch Null
  end;
  try
    i := StrToInt('abc');
  except
    Print(ExceptionClassName); // expect: EConvertError
  end;
end.
