begin
  Print('a'); ; ;  // expect: a
  begin end;
end.
