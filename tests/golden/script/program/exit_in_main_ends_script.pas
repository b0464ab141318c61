begin
  Print('before'); // expect: before
  exit;
  Print('after');
end.
