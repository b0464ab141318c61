#language PascalScript
function Twice(x: Integer): Integer;
begin
  Result := x * 2;
end;

function Fact(n: Integer): Integer;
begin
  if n <= 1 then
  begin
    Result := 1;
    exit;
  end;
  Result := n * Fact(n - 1);
end;

procedure Swap(var a, b: string);
var t: string;
begin
  t := a;
  a := b;
  b := t;
end;

function Greet(const Name: string; const Greeting: string = 'Hallo'): string;
begin
  Result := Greeting + ' ' + Name;
end;

procedure Show(const S: string);
begin
  Print('[' + S + ']');
end;

var x, y: string;
begin
  Print(IntToStr(Twice(21))); // expect: 42
  Print(IntToStr(Fact(5))); // expect: 120
  x := 'a';
  y := 'b';
  Swap(x, y);
  Print(x + y); // expect: ba
  Print(Greet('Welt')); // expect: Hallo Welt
  Print(Greet('Welt', 'Servus')); // expect: Servus Welt
  Show('eins'); // expect: [eins]
  Show('zwei'); // expect: [zwei]
end.
