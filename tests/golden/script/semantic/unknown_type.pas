var a: TThing;
begin
end.
// error: 1:8 Unknown type: 'TThing'
