var a: Integer;
var A: string;
begin
end.
// error: 2:5 Identifier redeclared: 'A'
