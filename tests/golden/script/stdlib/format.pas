begin
  Print(Format('%d items', [3])); // expect: 3 items
  Print(Format('[%5d][%-5d][%.3d]', [42, 42, 7])); // expect: [   42][42   ][007]
  Print(Format('%s and %s', ['this', 'that'])); // expect: this and that
  Print(Format('%.2f', [1234.5])); // expect: 1234,50
  Print(Format('%n', [1234567.891])); // expect: 1.234.567,89
  Print(Format('%x', [255])); // expect: FF
  Print(Format('100%%', [])); // expect: 100%
end.
