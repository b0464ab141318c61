procedure Twice(var x: Integer); begin x := x * 2; end;
var a: array [1..2] of Integer;
begin
  a[2] := 21;
  Twice(a[2]);
  Inc(a[1], 5);
  Print(IntToStr(a[1]) + ' ' + IntToStr(a[2])); // expect: 5 42
end.
