procedure Deep; begin Deep; end;
begin
  try
    Deep;
  except
    Print(ExceptionClassName); // expect: EStackOverflow
  end;
end.
