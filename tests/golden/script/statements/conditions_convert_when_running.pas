var v: Variant;
begin
  if 1 then Print('one is true'); // expect: one is true
  v := 'True';
  if v then Print('text true'); // expect: text true
  v := 0;
  while v do v := 0;
  Print('done'); // expect: done
end.
