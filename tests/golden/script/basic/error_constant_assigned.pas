#language PascalScript
const K = 1;
begin
  K := 2;
end.
// error: 4:3 Left side cannot be assigned to
