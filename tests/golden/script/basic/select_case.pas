#language PascalScript
procedure Classify(n: Integer);
begin
  case n of
    1, 2, 3: Print('klein');
    4..9: Print('mittel');
    10: begin Print('zehn'); Print('rund'); end;
  else
    Print('gross');
  end;
end;

procedure Fruit(const s: string);
begin
  case s of
    'Apfel', 'Birne': Print(s + ' ist Obst');
  else
    Print(s + ' ist etwas anderes');
  end;
end;

begin
  Classify(2); // expect: klein
  Classify(7); // expect: mittel
  Classify(10); // expect: zehn
  // expect: rund
  Classify(99); // expect: gross
  Fruit('Birne'); // expect: Birne ist Obst
  Fruit('Stein'); // expect: Stein ist etwas anderes
end.
