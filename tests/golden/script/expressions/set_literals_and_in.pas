var c: string;
    i: Integer;
begin
  i := 4;
  Print(BoolToStr(i in [1, 3..5], True)); // expect: True
  Print(BoolToStr(2 in [1, 3..5], True)); // expect: False
  c := 'q';
  Print(BoolToStr(c in ['a'..'z'], True)); // expect: True
  Print(BoolToStr('Q' in ['a'..'z'], True)); // expect: False
  Print(BoolToStr('x' in ['x', 'y'], True)); // expect: True
end.
