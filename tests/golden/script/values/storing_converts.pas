var i: Integer;
    s: string;
    b: Byte;
    v: Variant;
begin
  v := 2.5;
  i := v;
  Print(IntToStr(i)); // expect: 2
  v := 3.5;
  i := v;
  Print(IntToStr(i)); // expect: 4
  v := 42;
  s := v;
  Print(s); // expect: 42
  v := '17';
  i := v;
  Print(IntToStr(i + 1)); // expect: 18
  b := 255;
  b := b + 1;
  Print(IntToStr(b)); // expect: 0
end.
