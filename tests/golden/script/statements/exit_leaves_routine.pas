function Sign(x: Integer): Integer;
begin
  Result := 0;
  if x = 0 then exit;
  Result := 1;
  if x > 0 then exit;
  Result := -1;
end;
begin
  Print(IntToStr(Sign(0)) + IntToStr(Sign(5)) + IntToStr(Sign(-5))); // expect: 01-1
end.
