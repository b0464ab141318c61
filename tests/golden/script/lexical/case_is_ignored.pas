VAR Counter: integer;
BEGIN
  counter := 3;
  PRINT(inttostr(COUNTER)); // expect: 3
End.
