// Free Pascal needs constant, distinct case labels; here labels are expressions tested in order.
var limit, x: Integer;
begin
  limit := 10;
  x := 10;
  case x of
    limit - 1: Print('below');
    limit, limit * 2: Print('at limit'); // expect: at limit
    10: Print('never, the first match wins');
  end;
end.
