procedure Step(n: Integer);
begin
  try
    Print('step ' + IntToStr(n));
    if n = 2 then exit;
    Print('after ' + IntToStr(n));
  finally
    Print('finally ' + IntToStr(n));
  end;
end;
begin
  Step(1);
  Step(2);
end.
