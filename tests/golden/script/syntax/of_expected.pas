begin
  case 1 do 1: ; end;
end.
// error: 2:10 'OF' expected
