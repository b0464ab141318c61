var i, n: Integer;
    s, t: string;
begin
  n := 0;
  for i := 1 to 30 do
    if i in [2, 3, 5, 7, 11, 13..17] then n := n + 1;
  Print(IntToStr(n));
  s := '';
  t := 'Hello World';
  for i := 1 to Length(t) do
    if t[i] in ['A'..'Z'] then s := s + t[i];
  Print(s);
end.
