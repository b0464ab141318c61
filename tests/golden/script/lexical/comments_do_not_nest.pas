begin
  { a brace comment (* inside *) }
  (* a paren comment { inside } *)
  {$R+} // a directive is only a comment
  Print('ok'); // expect: ok
  { { } Print('nested ends at the first close');
  // expect: nested ends at the first close
end.
