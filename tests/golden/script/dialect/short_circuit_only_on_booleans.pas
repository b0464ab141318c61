// Free Pascal always short-circuits; here only when both operands are Boolean at compile time.
var calls: Integer;
function Touch(b: Boolean): Boolean; begin calls := calls + 1; Result := b; end;
function TouchV(b: Boolean): Variant; begin calls := calls + 1; Result := b; end;
begin
  calls := 0;
  if False and Touch(True) then ;
  Print(IntToStr(calls)); // expect: 0
  if True or Touch(True) then ;
  Print(IntToStr(calls)); // expect: 0
  if TouchV(False) and TouchV(True) then ;
  Print(IntToStr(calls)); // expect: 2
end.
