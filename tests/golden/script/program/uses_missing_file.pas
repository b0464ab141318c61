uses 'nowhere.pas';
begin
end.
// error: 1:6 File not found: 'nowhere.pas'
