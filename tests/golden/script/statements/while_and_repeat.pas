var i: Integer;
begin
  i := 0;
  while i < 3 do i := i + 1;
  Print(IntToStr(i)); // expect: 3
  repeat
    i := i - 1;
  until i = 0;
  Print(IntToStr(i)); // expect: 0
  repeat i := i + 1 until True;
  Print(IntToStr(i)); // expect: 1
end.
