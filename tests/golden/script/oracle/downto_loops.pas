var i, j: Integer;
    s: string;
begin
  for i := 4 downto 1 do
  begin
    s := '';
    for j := 1 to i do s := s + '*';
    Print(s);
  end;
end.
