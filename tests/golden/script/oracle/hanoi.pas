var moves: Integer;
    log: string;
procedure Hanoi(n: Integer; const src, dst, via: string);
begin
  if n = 0 then exit;
  Hanoi(n - 1, src, via, dst);
  moves := moves + 1;
  if moves <= 3 then log := log + src + '>' + dst + ' ';
  Hanoi(n - 1, via, dst, src);
end;
begin
  moves := 0;
  log := '';
  Hanoi(10, 'A', 'C', 'B');
  Print(IntToStr(moves));
  Print(log);
end.
