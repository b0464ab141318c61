begin
  Print('open
  );
end.
// error: 2:9 Unterminated string
