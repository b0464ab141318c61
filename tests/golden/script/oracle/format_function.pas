begin
  Print(Format('%d apples and %d pears', [3, 12]));
  Print(Format('|%6d|%-6d|', [42, -7]));
  Print(Format('%s=%s', ['key', 'value']));
  Print(Format('%.2f %.0f %.3f', [3.14159, 2.4, 0.1]));
  Print(Format('%8.3f|', [12.3456]));
  Print(Format('%x %.4x', [255, 10]));
  Print(Format('%.3d', [5]));
end.
