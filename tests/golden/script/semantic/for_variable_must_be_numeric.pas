var s: string;
begin
  for s := 1 to 2 do;
end.
// error: 3:7 For loop variable must be numeric variable
