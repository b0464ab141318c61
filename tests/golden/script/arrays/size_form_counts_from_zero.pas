var a: array [3] of string;
begin
  a[0] := 'x';
  a[2] := 'z';
  Print(IntToStr(Low(a)) + '..' + IntToStr(High(a)) + ' ' + a[0] + a[2]); // expect: 0..2 xz
end.
