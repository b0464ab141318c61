procedure Fail(const s: string);
begin
  if s <> '' then
    RaiseException('bad: ' + s);
end;
begin
  Fail('');
  Fail('x');
end.
// error: 4:5 bad: x
