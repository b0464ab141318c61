#language BasicScript
' Die eingebaute Vorlage in der Basic-Schreibweise; sie gibt dieselbe Auflistung aus wie die Pascal-Vorlage.
'
' Strg+Leertaste (Ctrl+Space) im Editor listet alle Funktionen mit ihren Parametern auf.
' Die Daten der letzten Berechnung stehen in "JHere.json" (im Ordner "partpayments.report"),
' die Daten der Rechnung selbst in "JBL.json" daneben.
'
' Das Script gibt HTML aus (AddResult); daraus entsteht die Auflistung der Zahlungen in der Schlussrechnung.
' JSONDataAsString / AsDouble (Key, Range, Index): Range 0 = Summen, Range 1 = Aufträge (Index ab 0),
' Range 2 = Positionen aller Aufträge (Index ab 0, Anzahl: JSONCountOrderItems).

' Hinweis, wenn die Rechnung selbst keine Steuer enthält. Leer = kein Hinweis.
Function TaxFreeValue() As String
  Return "Umsatzsteuerfrei nach § 13 b Abs.2 Nr.4 UStG"
  ' Andere Gewerke:
  ' Return "Steuerschuldnerschaft des Leistungsempfängers nach § 13 b Abs.2 Nr.4 UStG"
  ' Return "Steuerschuldnerschaft des Leistungsempfängers nach § 13 b UStG (Gebäudereinigung)"
  ' Return "Umsatzsteuerfrei nach § 4 UStG"
  ' Return ""
End Function

' Aussehen der Tabelle:
' 1: wenige Rahmen, ohne Spalte "Pos"
' 2: alle Rahmen, ohne Spalte "Pos"
' 3: wenige Rahmen, mit Spalte "Pos"
' 4: alle Rahmen, mit Spalte "Pos"
' (jeder andere Wert wirkt wie 1)
Const Style = 1
' Währungs- und Prozentzeichen hinter den Beträgen und Steuersätzen:
Const Euro = ""
' Const Euro = " €"
Const Percent = ""
' Const Percent = " %"
Const DefaulBorderColor = "#969696"
Const FloatFormat = ",#######0.00"

Dim NoCellBorder As Boolean
Dim PosCol As Boolean
Dim LabelCols As Integer
Dim I As Integer

' Betrag mit Währungszeichen
Function Money(Value As Double) As String
  Return FormatFloat(FloatFormat, Value) & Euro
End Function

' Steuersatz ohne Prozentzeichen; gleiche Sätze ergeben den gleichen Text
Function RateText(Value As Double) As String
  Return FormatFloat(FloatFormat, Value)
End Function

' Hängt eine Zeile an den Zelltext an
Sub AddLine(ByRef Lines As String, Line As String)
  If Lines <> "" Then Lines = Lines & "<br>"
  Lines = Lines & Line
End Sub

' Eine Zelle der Tabelle. Framed: Rahmen in jedem Stil.
Function Cell(Value As String, ColSpan As Integer, Bold As Boolean, AlignRight As Boolean, Framed As Boolean) As String
  Dim Text As String
  Cell = "<td"
  If ColSpan > 1 Then Cell = Cell & " colspan=""" & ColSpan & """"
  Cell = Cell & " style=""border-color: " & DefaulBorderColor & "; border-style: solid;"
  If NoCellBorder And Not Framed Then
    Cell = Cell & " border-left: none; border-top: none; border-right: none; border-bottom: none;"
  End If
  Cell = Cell & " border-width: 1px;"">"
  Text = Value
  If Bold Then Text = "<b>" & Text & "</b>"
  If AlignRight Then Text = "<div align=""right"">" & Text & "</div>"
  Cell = Cell & Text & "</td>"
End Function

' Eine Zelle der Kopfzeile: mit wenigen Rahmen nur ein Strich darunter
Function HeadCell(Value As String, Bold As Boolean, AlignRight As Boolean) As String
  Dim Text As String
  HeadCell = "<td style=""border-color: " & DefaulBorderColor & "; border-style: solid;"
  If NoCellBorder Then HeadCell = HeadCell & " border-left: none; border-top: none; border-right: none;"
  HeadCell = HeadCell & " border-width: 1px;"">"
  Text = Value
  If Bold Then Text = "<b>" & Text & "</b>"
  If AlignRight Then Text = "<div align=""right"">" & Text & "</div>"
  HeadCell = HeadCell & Text & "</td>"
End Function

Sub AddHeaderRow()
  Dim Row As String = "<tr>"
  If PosCol Then Row = Row & HeadCell("Pos", False, False)
  Row = Row & HeadCell("Nummer", False, False) _
            & HeadCell("Datum", False, False) _
            & HeadCell("Netto", True, True) _
            & HeadCell("Steuer", True, True) _
            & HeadCell("%", True, True) _
            & HeadCell("Brutto", True, True) _
            & "</tr>"
  AddResult Row
End Sub

' Eine Zeile je Auftrag: Steuern je Klasse (L = ermäßigt, H = voll) untereinander
Sub AddItemRow(Index As Integer)
  Dim Row As String, TaxLines As String = "", RateLines As String = ""
  Dim Tax As Double
  Tax = JSONDataAsDouble("SummeTaxVolumen.L", 1, Index)
  If Tax <> 0 Then
    AddLine TaxLines, Money(Tax)
    AddLine RateLines, RateText(JSONDataAsDouble("Setup.TaxL", 1, Index)) & Percent
  End If
  Tax = JSONDataAsDouble("SummeTaxVolumen.H", 1, Index)
  If Tax <> 0 Then
    AddLine TaxLines, Money(Tax)
    AddLine RateLines, RateText(JSONDataAsDouble("Setup.TaxH", 1, Index)) & Percent
  End If
  Row = "<tr>"
  If PosCol Then Row = Row & Cell(HtmlText(JSONDataAsString("Pos", 1, Index)), 1, False, False, False)
  ' Texte aus Brelmo immer mit HtmlText einsetzen: so bleiben sie Text und werden nie zu HTML.
  Row = Row & Cell(HtmlText(JSONDataAsString("LineNumber", 1, Index)), 1, False, False, False) _
            & Cell(HtmlText(FormatDateEx(JSONDataAsString("Date", 1, Index))), 1, False, False, False) _
            & Cell(Money(JSONDataAsDouble("SummeNetto", 1, Index)), 1, False, True, False) _
            & Cell(TaxLines, 1, False, True, False) _
            & Cell(RateLines, 1, False, True, False) _
            & Cell(Money(JSONDataAsDouble("SummeBrutto", 1, Index)), 1, True, True, False) _
            & "</tr>"
  AddResult Row
End Sub

' Summe aller Zahlungen; die Steuern nach Steuersatz zusammengefasst
Sub AddPaymentsRow()
  Dim Rates As TStringList
  Dim Sums() As Double
  Dim Row As String, Letter As String, Rate As String, TaxLines As String = "", RateLines As String = ""
  Dim Item As Integer, K As Integer, Idx As Integer
  Dim Tax As Double
  Rates = New TStringList
  Try
    For Item = 0 To JSONCountOrders - 1
      For K = 1 To 2
        If K = 1 Then Letter = "L" Else Letter = "H"
        Tax = JSONDataAsDouble("SummeTaxVolumen." & Letter, 1, Item)
        If Tax <> 0 Then
          Rate = RateText(JSONDataAsDouble("Setup.Tax" & Letter, 1, Item))
          Idx = Rates.IndexOf(Rate)
          If Idx < 0 Then
            Rates.Add Rate
            Idx = Rates.Count - 1
            SetLength Sums, Rates.Count
            Sums[Idx] = 0
          End If
          Sums[Idx] = Sums[Idx] + Tax
        End If
      Next
    Next
    For Idx = 0 To Rates.Count - 1
      AddLine TaxLines, Money(Sums[Idx])
      AddLine RateLines, Rates[Idx] & Percent
    Next
  Finally
    Rates.Free
  End Try
  Row = "<tr>" _
      & Cell("Summe Zahlungen", LabelCols, False, False, False) _
      & Cell(Money(JSONDataAsDouble("Netto")), 1, True, True, True) _
      & Cell(TaxLines, 1, True, True, True) _
      & Cell(RateLines, 1, False, True, False) _
      & Cell(Money(JSONDataAsDouble("Brutto")), 1, True, True, False) _
      & "</tr>"
  AddResult Row
End Sub

' Die eigenen Beträge dieser Rechnung
Sub AddThisInvoiceRow()
  Dim Row As String, TaxLines As String = "", RateLines As String = ""
  Dim Tax As Double
  Tax = JSONDataAsDouble("BL.Tax.VolumenLow")
  If Tax <> 0 Then
    AddLine TaxLines, Money(Tax)
    AddLine RateLines, RateText(JSONDataAsDouble("Setup.TaxL")) & Percent
  End If
  Tax = JSONDataAsDouble("BL.Tax.VolumenHigh")
  If Tax <> 0 Then
    AddLine TaxLines, Money(Tax)
    AddLine RateLines, RateText(JSONDataAsDouble("Setup.TaxH")) & Percent
  End If
  Row = "<tr>" _
      & Cell("Diese Rechnung", LabelCols, False, False, False) _
      & Cell(Money(JSONDataAsDouble("BL.Netto")), 1, True, True, True) _
      & Cell(TaxLines, 1, True, True, True) _
      & Cell(RateLines, 1, False, True, False) _
      & Cell(Money(JSONDataAsDouble("BL.Brutto")), 1, True, True, False) _
      & "</tr>"
  AddResult Row
End Sub

' Eine Steuerzeile: Text über die Spalten bis "Netto", Betrag in der Spalte "Steuer"
Sub AddTaxRow(Caption As String, Value As Double)
  AddResult "<tr>" _
          & Cell(Caption, LabelCols + 1, False, False, False) _
          & Cell(Money(Value), 1, True, True, False) _
          & Cell("", 1, False, False, False) _
          & Cell("", 1, False, False, False) _
          & "</tr>"
End Sub

Select Case Style
  Case 2
    NoCellBorder = False
    PosCol = False
  Case 3
    NoCellBorder = True
    PosCol = True
  Case 4
    NoCellBorder = False
    PosCol = True
  Case Else
    NoCellBorder = True
    PosCol = False
End Select
If PosCol Then LabelCols = 3 Else LabelCols = 2

DefaultFontName "Tahoma"
DefaultFontSize 8
AddResult "Auflistung der Zahlungen:<br>"
AddResult "<font size=""2"" face=""Tahoma"" color=""#000000"">"
AddResult "<div>"
' border-collapse: benachbarte Zellen teilen sich eine Linie
AddResult "<table width=""100%"" border=""0"" cellspacing=""0"" cellpadding=""2"" style=""border-collapse: collapse;"">"
AddHeaderRow
For I = 0 To JSONCountOrders - 1
  AddItemRow I
Next
AddPaymentsRow
AddThisInvoiceRow
AddTaxRow "Abzüglich Steuern in Zahlungen", JSONDataAsDouble("TaxVolumen")
AddTaxRow "Steuern gesamt", JSONDataAsDouble("BL.TaxVol") - JSONDataAsDouble("TaxVolumen")
If TaxFreeValue <> "" And Abs(JSONDataAsDouble("TaxVolFinal")) < 0.1 Then
  AddResult "<tr>" & Cell(TaxFreeValue, LabelCols + 4, False, False, False) & "</tr>"
End If
AddResult "</table>"
AddResult "</div>"
AddResult "</font>"
AddResult "</body></html>"
