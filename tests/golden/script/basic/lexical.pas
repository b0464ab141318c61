#language PascalScript
// Comments, letter case and long lines.
var Total: Integer;
begin
  total := 1; // a comment
  { another comment }
  TOTAL := Total +
    2 +
    3;
  Print(IntToStr(totaL)); // expect: 6
  Print('Er sagte "ja"' + ''''); // expect: Er sagte "ja"'
  Print(IntToStr($1F)); // expect: 31
end.
