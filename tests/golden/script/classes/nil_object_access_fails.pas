var l: TStringList;
begin
  l.Free;
  Print('free on nil is fine'); // expect: free on nil is fine
  l.Add('x');
end.
// error: 5:3 Zugriffsverletzung: das Objekt ist nil
