uses '_unit_a.pas', 'sub/_unit_b.pas';
begin
  Print(Greeting('zr')); // expect: unit a init
  // expect: unit b init
  // expect: Hallo zr
  Print(IntToStr(Twice(21))); // expect: 42
end.
