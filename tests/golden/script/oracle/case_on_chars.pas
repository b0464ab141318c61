function Kind(c: Char): string;
begin
  case c of
    'a', 'e', 'i', 'o', 'u': Result := 'V';
    'A'..'Z': Result := 'C';
    'b'..'d', 'f'..'h', 'j'..'n', 'p'..'t', 'v'..'z': Result := 'c';
    '0'..'9': Result := 'd';
  else
    Result := '_';
  end;
end;
var s, r: string;
    i: Integer;
begin
  s := 'Hello W0rld 42';
  r := '';
  for i := 1 to Length(s) do r := r + Kind(s[i]);
  Print(r);
end.
