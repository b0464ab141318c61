var s: string;
begin
  s := 'abcdef';
  Delete(s, 2, 3);
  Print(s);
  Insert('XYZ', s, 2);
  Print(s);
  s[1] := 'Q';
  Print(s);
  Print('[' + Trim('   both   ') + ']');
  Print(IntToStr(CompareText('Apple', 'apple')) + ' ' + BoolToStr(CompareText('a', 'b') < 0, True));
end.
