#language PascalScript
program Demo;
begin
  Print('ran'); // expect: ran
end.
