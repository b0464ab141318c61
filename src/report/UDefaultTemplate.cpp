// The built-in report template. Kept here as UTF-8 source text so that it reads naturally; the program's
// texts are Windows-1252, so it is converted once on first use.
#include "report/UDefaultTemplate.h"

#include "text/UCodePage.h"

namespace zr {
namespace {

// The template is user-facing: its comments are German and tell a user how to change it.
constexpr const char* kDefaultTemplateUtf8 = R"PAS(// Script kaputt gemacht? Datei einfach löschen!
// Beim nächsten Lauf wird diese Vorlage dann neu angelegt.
//
// Strg+Leertaste (Ctrl+Space) im Editor listet alle Funktionen mit ihren Parametern auf.
// Die Daten der letzten Berechnung stehen in "JHere.json" (im Ordner "partpayments.report"),
// die Daten der Rechnung selbst in "JBL.json" daneben.
// "defaulttemplateinstalled.pas" neben dieser Datei ist immer die unveränderte Vorlage des Programms.
//
// Das Script gibt HTML aus (AddResult); daraus entsteht die Auflistung der Zahlungen in der Schlussrechnung.
// JSONDataAsString / AsDouble (Key, Range, Index): Range 0 = Summen, Range 1 = Aufträge (Index ab 0).

// Hinweis, wenn die Rechnung selbst keine Steuer enthält. Leer = kein Hinweis.
function TaxFreeValue: string;
begin
  Result := 'Umsatzsteuerfrei nach § 13 b Abs.2 Nr.4 UStG';
  // Andere Gewerke:
  // Result := 'Steuerschuldnerschaft des Leistungsempfängers nach § 13 b Abs.2 Nr.4 UStG';
  // Result := 'Steuerschuldnerschaft des Leistungsempfängers nach § 13 b UStG (Gebäudereinigung)';
  // Result := 'Umsatzsteuerfrei nach § 4 UStG';
  // Result := '';
end;

const
  // Aussehen der Tabelle:
  // 1: wenige Rahmen, ohne Spalte "Pos"
  // 2: alle Rahmen, ohne Spalte "Pos"
  // 3: wenige Rahmen, mit Spalte "Pos"
  // 4: alle Rahmen, mit Spalte "Pos"
  // (jeder andere Wert wirkt wie 1)
  Style = 1;
  // Währungs- und Prozentzeichen hinter den Beträgen und Steuersätzen:
  Euro = '';
  // Euro = ' €';
  Percent = '';
  // Percent = ' %';
  DefaulBorderColor = '#969696';
  FloatFormat = ',#######0.00';

var
  NoCellBorder: Boolean;
  PosCol: Boolean;
  LabelCols: Integer;
  I: Integer;

// Betrag mit Währungszeichen
function Money(const Value: Double): string;
begin
  Result := FormatFloat(FloatFormat, Value) + Euro;
end;

// Steuersatz ohne Prozentzeichen; gleiche Sätze ergeben den gleichen Text
function RateText(const Value: Double): string;
begin
  Result := FormatFloat(FloatFormat, Value);
end;

// Hängt eine Zeile an den Zelltext an
procedure AddLine(var Lines: string; const Line: string);
begin
  if Lines <> '' then
    Lines := Lines + '<br>';
  Lines := Lines + Line;
end;

// Eine Zelle der Tabelle. Framed: Rahmen in jedem Stil.
function Cell(const Value: string; ColSpan: Integer; Bold, AlignRight, Framed: Boolean): string;
var
  Text: string;
begin
  Result := '<td';
  if ColSpan > 1 then
    Result := Result + ' colspan="' + IntToStr(ColSpan) + '"';
  Result := Result + ' style="border-color: ' + DefaulBorderColor + '; border-style: solid;';
  if NoCellBorder and not Framed then
    Result := Result + ' border-left: none; border-top: none; border-right: none; border-bottom: none;';
  Result := Result + ' border-width: 1px;">';
  Text := Value;
  if Bold then
    Text := '<b>' + Text + '</b>';
  if AlignRight then
    Text := '<div align="right">' + Text + '</div>';
  Result := Result + Text + '</td>';
end;

// Eine Zelle der Kopfzeile: mit wenigen Rahmen nur ein Strich darunter
function HeadCell(const Value: string; Bold, AlignRight: Boolean): string;
var
  Text: string;
begin
  Result := '<td style="border-color: ' + DefaulBorderColor + '; border-style: solid;';
  if NoCellBorder then
    Result := Result + ' border-left: none; border-top: none; border-right: none;';
  Result := Result + ' border-width: 1px;">';
  Text := Value;
  if Bold then
    Text := '<b>' + Text + '</b>';
  if AlignRight then
    Text := '<div align="right">' + Text + '</div>';
  Result := Result + Text + '</td>';
end;

procedure AddHeaderRow;
var
  Row: string;
begin
  Row := '<tr>';
  if PosCol then
    Row := Row + HeadCell('Pos', False, False);
  Row := Row + HeadCell('Nummer', False, False)
             + HeadCell('Datum', False, False)
             + HeadCell('Netto', True, True)
             + HeadCell('Steuer', True, True)
             + HeadCell('%', True, True)
             + HeadCell('Brutto', True, True)
             + '</tr>';
  AddResult(Row);
end;

// Eine Zeile je Auftrag: Steuern je Klasse (L = ermäßigt, H = voll) untereinander
procedure AddItemRow(Index: Integer);
var
  Row, TaxLines, RateLines: string;
  Tax: Double;
begin
  TaxLines := '';
  RateLines := '';
  Tax := JSONDataAsDouble('SummeTaxVolumen.L', 1, Index);
  if Tax <> 0 then
  begin
    AddLine(TaxLines, Money(Tax));
    AddLine(RateLines, RateText(JSONDataAsDouble('Setup.TaxL', 1, Index)) + Percent);
  end;
  Tax := JSONDataAsDouble('SummeTaxVolumen.H', 1, Index);
  if Tax <> 0 then
  begin
    AddLine(TaxLines, Money(Tax));
    AddLine(RateLines, RateText(JSONDataAsDouble('Setup.TaxH', 1, Index)) + Percent);
  end;
  Row := '<tr>';
  if PosCol then
    Row := Row + Cell(HtmlText(JSONDataAsString('Pos', 1, Index)), 1, False, False, False);
  // Texte aus Brelmo immer mit HtmlText einsetzen: so bleiben sie Text und werden nie zu HTML.
  Row := Row + Cell(HtmlText(JSONDataAsString('LineNumber', 1, Index)), 1, False, False, False)
             + Cell(HtmlText(FormatDateEx(JSONDataAsString('Date', 1, Index))), 1, False, False, False)
             + Cell(Money(JSONDataAsDouble('SummeNetto', 1, Index)), 1, False, True, False)
             + Cell(TaxLines, 1, False, True, False)
             + Cell(RateLines, 1, False, True, False)
             + Cell(Money(JSONDataAsDouble('SummeBrutto', 1, Index)), 1, True, True, False)
             + '</tr>';
  AddResult(Row);
end;

// Summe aller Zahlungen; die Steuern nach Steuersatz zusammengefasst
procedure AddPaymentsRow;
var
  Rates: TStringList;
  Sums: array of Double;
  Row, Letter, Rate, TaxLines, RateLines: string;
  Item, K, Idx: Integer;
  Tax: Double;
begin
  TaxLines := '';
  RateLines := '';
  Rates := TStringList.Create;
  try
    for Item := 0 to JSONCountOrders - 1 do
      for K := 1 to 2 do
      begin
        if K = 1 then
          Letter := 'L'
        else
          Letter := 'H';
        Tax := JSONDataAsDouble('SummeTaxVolumen.' + Letter, 1, Item);
        if Tax <> 0 then
        begin
          Rate := RateText(JSONDataAsDouble('Setup.Tax' + Letter, 1, Item));
          Idx := Rates.IndexOf(Rate);
          if Idx < 0 then
          begin
            Rates.Add(Rate);
            Idx := Rates.Count - 1;
            SetLength(Sums, Rates.Count);
            Sums[Idx] := 0;
          end;
          Sums[Idx] := Sums[Idx] + Tax;
        end;
      end;
    for Idx := 0 to Rates.Count - 1 do
    begin
      AddLine(TaxLines, Money(Sums[Idx]));
      AddLine(RateLines, Rates[Idx] + Percent);
    end;
  finally
    Rates.Free;
  end;
  Row := '<tr>'
       + Cell('Summe Zahlungen', LabelCols, False, False, False)
       + Cell(Money(JSONDataAsDouble('Netto')), 1, True, True, True)
       + Cell(TaxLines, 1, True, True, True)
       + Cell(RateLines, 1, False, True, False)
       + Cell(Money(JSONDataAsDouble('Brutto')), 1, True, True, False)
       + '</tr>';
  AddResult(Row);
end;

// Die eigenen Beträge dieser Rechnung
procedure AddThisInvoiceRow;
var
  Row, TaxLines, RateLines: string;
  Tax: Double;
begin
  TaxLines := '';
  RateLines := '';
  Tax := JSONDataAsDouble('BL.Tax.VolumenLow');
  if Tax <> 0 then
  begin
    AddLine(TaxLines, Money(Tax));
    AddLine(RateLines, RateText(JSONDataAsDouble('Setup.TaxL')) + Percent);
  end;
  Tax := JSONDataAsDouble('BL.Tax.VolumenHigh');
  if Tax <> 0 then
  begin
    AddLine(TaxLines, Money(Tax));
    AddLine(RateLines, RateText(JSONDataAsDouble('Setup.TaxH')) + Percent);
  end;
  Row := '<tr>'
       + Cell('Diese Rechnung', LabelCols, False, False, False)
       + Cell(Money(JSONDataAsDouble('BL.Netto')), 1, True, True, True)
       + Cell(TaxLines, 1, True, True, True)
       + Cell(RateLines, 1, False, True, False)
       + Cell(Money(JSONDataAsDouble('BL.Brutto')), 1, True, True, False)
       + '</tr>';
  AddResult(Row);
end;

// Eine Steuerzeile: Text über die Spalten bis "Netto", Betrag in der Spalte "Steuer"
procedure AddTaxRow(const Caption: string; const Value: Double);
begin
  AddResult('<tr>'
          + Cell(Caption, LabelCols + 1, False, False, False)
          + Cell(Money(Value), 1, True, True, False)
          + Cell('', 1, False, False, False)
          + Cell('', 1, False, False, False)
          + '</tr>');
end;

begin
  case Style of
    2: begin
         NoCellBorder := False;
         PosCol := False;
       end;
    3: begin
         NoCellBorder := True;
         PosCol := True;
       end;
    4: begin
         NoCellBorder := False;
         PosCol := True;
       end;
  else
    begin
      NoCellBorder := True;
      PosCol := False;
    end;
  end;
  if PosCol then
    LabelCols := 3
  else
    LabelCols := 2;

  DefaultFontName('Tahoma');
  DefaultFontSize(8);
  AddResult('Auflistung der Zahlungen:<br>');
  AddResult('<font size="2" face="Tahoma" color="#000000">');
  AddResult('<div>');
  // border-collapse: neighbouring cells share one line instead of drawing two
  AddResult('<table width="100%" border="0" cellspacing="0" cellpadding="2" style="border-collapse: collapse;">');
  AddHeaderRow;
  for I := 0 to JSONCountOrders - 1 do
    AddItemRow(I);
  AddPaymentsRow;
  AddThisInvoiceRow;
  AddTaxRow('Abzüglich Steuern in Zahlungen', JSONDataAsDouble('TaxVolumen'));
  AddTaxRow('Steuern gesamt', JSONDataAsDouble('BL.TaxVol') - JSONDataAsDouble('TaxVolumen'));
  if (TaxFreeValue <> '') and (Abs(JSONDataAsDouble('TaxVolFinal')) < 0.1) then
    AddResult('<tr>' + Cell(TaxFreeValue, LabelCols + 4, False, False, False) + '</tr>');
  AddResult('</table>');
  AddResult('</div>');
  AddResult('</font>');
  AddResult('</body></html>');
end.
)PAS";

// Converts the UTF-8 text to Windows-1252 first, so each umlaut and the section sign become one
// byte each. It then puts a carriage return before every line feed. Example: the line "end;"
// followed by LF becomes "end;" followed by CR LF.
std::string BuildDefaultTemplate() {
    std::string text = Utf8ToCp1252(kDefaultTemplateUtf8);
    std::string withCrLf;
    // The reserve adds one byte per 32 for the carriage returns. A text with shorter lines only
    // makes the string grow further during the loop.
    withCrLf.reserve(text.size() + text.size() / 32);
    // Every LF gets a CR in front, the one after the final "end." too, so the template ends with
    // CR LF.
    for (char c : text) {
        if (c == '\n') withCrLf += '\r';
        withCrLf += c;
    }
    return withCrLf;
}

}  // namespace

// The static is built on the first call only, and C++ makes that first initialisation thread-safe.
// The returned reference stays valid until the program ends, so callers may keep it.
const std::string& DefaultTemplateText() {
    static const std::string text = BuildDefaultTemplate();
    return text;
}

}  // namespace zr
