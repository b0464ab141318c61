var v: Variant;
begin
  v := 1; v := 'two'; v := 3.5; v := True; v := Null;
  if VarIsNull(v) then Print('null'); // expect: null
end.
