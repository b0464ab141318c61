procedure Work;
begin
  try
    Print('work'); // expect: work
    exit;
  finally
    Print('cleanup'); // expect: cleanup
  end;
  Print('not reached');
end;
begin
  Work;
  try
    try
      RaiseException('x');
    finally
      Print('inner finally'); // expect: inner finally
    end;
  except
    Print('caught ' + ExceptionMessage); // expect: caught x
  end;
end.
