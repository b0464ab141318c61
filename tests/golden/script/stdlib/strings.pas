var s: string;
begin
  Print(Copy('abcdef', 2, 3)); // expect: bcd
  Print(Copy('abc', 3, 10) + '|' + Copy('abc', 5, 1) + '|'); // expect: c||
  Print(IntToStr(Pos('cd', 'abcdcd')) + IntToStr(Pos('x', 'abc'))); // expect: 30
  s := 'Hello World';
  Delete(s, 6, 6);
  Print(s); // expect: Hello
  Insert(' there', s, 6);
  Print(s); // expect: Hello there
  Print(Uppercase('mixed Case') + Lowercase(' MIXED')); // expect: MIXED CASE mixed
  Print('[' + Trim('  pad  ') + ']'); // expect: [pad]
  Print(NameCase('hans-peter MÜLLER')); // expect: Hans-peter Müller
  Print(Chr(65) + IntToStr(Ord('a'))); // expect: A97
  s := 'ab';
  SetLength(s, 1);
  Print(s); // expect: a
  Print(IntToStr(CompareText('abc', 'ABD'))); // expect: -1
end.
