procedure ButtonClick; begin end;
var handler: string;
begin
  handler := @ButtonClick;
  Print(handler); // expect: ButtonClick
end.
