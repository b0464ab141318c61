var a: Int64;
begin
  a := 2147483647;
  a := a + 1;
  Print(IntToStr(a)); // expect: 2147483648
  a := a * 1000000;
  Print(IntToStr(a)); // expect: 2147483648000000
end.
