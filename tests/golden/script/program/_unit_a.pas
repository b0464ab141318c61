function Greeting(const Name: string): string;
begin
  Result := 'Hallo ' + Name;
end;
begin
  Print('unit a init');
end.
