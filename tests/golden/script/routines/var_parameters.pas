procedure Swap(var A, B: string);
var t: string;
begin
  t := A; A := B; B := t;
end;
procedure AddOne(var n: Integer); begin n := n + 1; end;
procedure Outer(var n: Integer); begin AddOne(n); AddOne(n); end;
var x, y: string;
    k: Integer;
begin
  x := 'left'; y := 'right';
  Swap(x, y);
  Print(x + ' ' + y); // expect: right left
  k := 1;
  Outer(k);
  Print(IntToStr(k)); // expect: 3
end.
