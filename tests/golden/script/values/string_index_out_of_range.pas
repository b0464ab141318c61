var s: string;
begin
  s := 'abc';
  Print(s[0]);
end.
// error: 4:3 Bereichsüberprüfungsfehler
