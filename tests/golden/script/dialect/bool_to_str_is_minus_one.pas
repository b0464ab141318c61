// BoolToStr without its second argument gives -1 for True, as Delphi does.
begin
  Print(BoolToStr(True) + ' ' + BoolToStr(False)); // expect: -1 0
end.
