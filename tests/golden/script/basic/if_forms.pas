#language PascalScript
procedure Grade(n: Integer);
begin
  if n >= 90 then
    Print('sehr gut')
  else if n >= 70 then
    Print('gut')
  else if n >= 50 then
  begin
    Print('bestanden');
    Print('knapp');
  end
  else
    Print('nicht bestanden');
end;

var i: Integer;
begin
  Grade(95); // expect: sehr gut
  Grade(75); // expect: gut
  Grade(55); // expect: bestanden
  // expect: knapp
  Grade(10); // expect: nicht bestanden
  i := 3;
  if i > 2 then Print('gross') else Print('klein'); // expect: gross
  if i > 5 then Print('nie');
  if i = 3 then begin Print('drei'); Print('ja'); end; // expect: drei
  // expect: ja
end.
