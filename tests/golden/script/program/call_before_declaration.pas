procedure First; begin Second; end;
procedure Second; begin Print('second'); end;
begin
  First; // expect: second
end.
