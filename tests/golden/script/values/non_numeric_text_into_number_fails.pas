var v: Variant;
    i: Integer;
begin
  v := 'abc';
  i := v;
end.
// error: 5:3 Variante des Typs (String) konnte nicht in Typ (Integer) konvertiert werden
