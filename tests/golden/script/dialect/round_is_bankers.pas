// Round takes half to the even neighbour (Free Pascal agrees here; Delphi's Round too).
begin
  Print(IntToStr(Round(0.5)) + IntToStr(Round(1.5)) + IntToStr(Round(2.5)) + IntToStr(Round(-2.5))); // expect: 022-2
  Print(IntToStr(Round(2.6)) + IntToStr(Trunc(2.6)) + IntToStr(Trunc(-2.6))); // expect: 32-2
end.
