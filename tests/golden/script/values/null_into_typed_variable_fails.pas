var v: Variant;
    i: Integer;
begin
  v := Null;
  i := v;
end.
// error: 5:3 Variante des Typs (Null) konnte nicht in Typ (Integer) konvertiert werden
