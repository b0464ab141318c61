var a: array [1 2] of Integer;
begin
end.
// error: 1:17 ']' expected
