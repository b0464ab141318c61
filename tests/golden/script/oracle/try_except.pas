function SafeDiv(a, b: Integer): string;
begin
  try
    if b = 0 then RaiseException('division by zero requested');
    Result := IntToStr(a div b);
  except
    Result := 'error: ' + ExceptionMessage;
  end;
end;
begin
  Print(SafeDiv(10, 2));
  Print(SafeDiv(1, 0));
  try
    try
      RaiseException('inner');
    finally
      Print('cleanup');
    end;
  except
    Print('caught ' + ExceptionMessage);
  end;
end.
