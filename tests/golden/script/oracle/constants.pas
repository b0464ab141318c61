const
  Width = 12;
  Height = Width div 3;
  Title = 'Box';
  Area = Width * Height;
begin
  Print(Title + ' ' + IntToStr(Area) + ' ' + IntToStr(Height));
end.
