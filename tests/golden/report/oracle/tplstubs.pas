{$mode delphi}
unit tplstubs;
interface
uses SysUtils;
procedure AddResult(const Value: string);
procedure DefaultFontName(Value: string);
procedure DefaultFontSize(Value: Integer);
function JSONCountOrders: Integer;
function JSONDataAsString(const Key: string; const Range: Integer = 0; const Index: Integer = -1): string;
function JSONDataAsDouble(const Key: string; const Range: Integer = 0; const Index: Integer = -1): Double;
function FormatDateEx(const Value: string; const Format: string = 'dd.mm.yy'): string;
function HtmlText(const Value: string): string;
var Fixture: Integer;
implementation
procedure AddResult(const Value: string); begin Write(Value); end;
procedure DefaultFontName(Value: string); begin end;
procedure DefaultFontSize(Value: Integer); begin end;
function JSONCountOrders: Integer; begin Result := 3; end;
function Item(const Key: string; I: Integer): string;
const
  LN: array[0..2] of string = ('RE-2024-101', 'RE-2024-102', 'RE-2024-103');
  DT: array[0..2] of string = ('05.03.2024', '12.04.2024', '20.05.2024');
  PS: array[0..2] of string = ('1', '2', '3');
  NE: array[0..2] of string = ('1000', '800', '700');
  BR: array[0..2] of string = ('1142', '916', '833');
  TL: array[0..2] of string = ('28', '21', '0');
  TH: array[0..2] of string = ('114', '95', '133');
begin
  if Key = 'LineNumber' then Result := LN[I]
  else if Key = 'Date' then Result := DT[I]
  else if Key = 'Pos' then Result := PS[I]
  else if Key = 'SummeNetto' then Result := NE[I]
  else if Key = 'SummeBrutto' then Result := BR[I]
  else if Key = 'SummeTaxVolumen.L' then Result := TL[I]
  else if Key = 'SummeTaxVolumen.H' then Result := TH[I]
  else if Key = 'Setup.TaxL' then Result := '7'
  else if Key = 'Setup.TaxH' then Result := '19'
  else Result := '';
end;
function Root(const Key: string): string;
begin
  if Key = 'Netto' then Result := '2500'
  else if Key = 'Brutto' then Result := '2891'
  else if Key = 'TaxVolumen' then Result := '391'
  else if Key = 'Setup.TaxL' then Result := '7'
  else if Key = 'Setup.TaxH' then Result := '19'
  else if (Key = 'BL.Netto') then begin if Fixture = 1 then Result := '3000' else Result := '3000'; end
  else if (Key = 'BL.Brutto') then begin if Fixture = 1 then Result := '3450' else Result := '3000'; end
  else if (Key = 'BL.Tax.VolumenLow') then begin if Fixture = 1 then Result := '70' else Result := '0'; end
  else if (Key = 'BL.Tax.VolumenHigh') then begin if Fixture = 1 then Result := '380' else Result := '0'; end
  else if (Key = 'BL.TaxVol') or (Key = 'TaxVolFinal') then begin if Fixture = 1 then Result := '450' else Result := '0'; end
  else Result := '';
end;
function JSONDataAsString(const Key: string; const Range: Integer; const Index: Integer): string;
begin
  if Range = 1 then Result := Item(Key, Index) else Result := Root(Key);
end;
function JSONDataAsDouble(const Key: string; const Range: Integer; const Index: Integer): Double;
var S: string;
begin
  S := JSONDataAsString(Key, Range, Index);
  if S = '' then Result := 0 else Result := StrToFloat(S);
end;
function FormatDateEx(const Value: string; const Format: string): string;
var D: TDateTime;
begin
  if TryStrToDate(Value, D) then Result := FormatDateTime(Format, D) else Result := Value;
end;
function HtmlText(const Value: string): string;
begin
  Result := StringReplace(Value, '&', '&amp;', [rfReplaceAll]);
  Result := StringReplace(Result, '<', '&lt;', [rfReplaceAll]);
  Result := StringReplace(Result, '>', '&gt;', [rfReplaceAll]);
  Result := StringReplace(Result, '"', '&quot;', [rfReplaceAll]);
  Result := StringReplace(Result, '''', '&#39;', [rfReplaceAll]);
end;
initialization
  DefaultFormatSettings.DecimalSeparator := ',';
  DefaultFormatSettings.ThousandSeparator := '.';
  DefaultFormatSettings.DateSeparator := '.';
  DefaultFormatSettings.ShortDateFormat := 'dd.mm.yyyy';
  Fixture := StrToIntDef(ParamStr(1), 1);
end.
