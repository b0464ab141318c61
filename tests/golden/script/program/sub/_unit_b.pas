uses '../_unit_a.pas';
function Twice(x: Integer): Integer;
begin
  Result := x * 2;
end;
begin
  Print('unit b init');
end.
