procedure Classify(const s: string);
begin
  case s of
    'apple', 'pear': Print(s + ' is fruit');
    'a'..'m': Print(s + ' is early');
  else
    Print(s + ' is late');
  end;
end;
begin
  Classify('pear'); // expect: pear is fruit
  Classify('kiwi'); // expect: kiwi is early
  Classify('zebra'); // expect: zebra is late
end.
