procedure P(var n: Integer); begin end;
var s: string;
begin
  P(s);
end.
// error: 4:5 Incompatible types
