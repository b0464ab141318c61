// Free Pascal's dynamic arrays start empty; here "array of T" starts with one element, 0..0.
var a: array of string;
begin
  Print(IntToStr(Length(a))); // expect: 1
  a[0] := 'first';
  Print(a[0]); // expect: first
end.
