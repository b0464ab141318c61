var greeting: string = 'Hallo';
    count: Integer = 3;
    rate: Double = 0.25;
begin
  Print(greeting + ' ' + IntToStr(count) + ' ' + FloatToStr(rate * count));
end.
