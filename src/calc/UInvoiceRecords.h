// What the calculation reads of an invoice: the blob fields of a record of the host's "Auftraege" table
// (position table, column layout with the Akonto entry, RTF header) and the parts of the job document.
#pragma once

#include "calc/UPositionTable.h"

#include <string>
#include <string_view>

namespace zr {

class TVirtualDataSet;
class TBLJSONObject;

// The bytes of a blob field of the current record, inflated (InflateBlob); empty when the field is
// missing, null or unreadable.
std::string ReadBlobField(const TVirtualDataSet& record, std::string_view fieldName);
// The same into `out`, whose buffer is reused.
void ReadBlobField(const TVirtualDataSet& record, std::string_view fieldName, std::string& out);

// The current record's position table ("Datas").
TPositionTable ReadPositionTable(const TVirtualDataSet& record);

// The row type of a position ("TColumn-1") says whether the row carries an amount (IsAmountRowType).
bool IsAmountRow(const TPositionTable& table, int row);

// Net amount of a position: "SummeBetrag" when the document's amounts are net ("data_netto"), else
// NetFromGross("SummeBetrag", "Steuer"); cells read with ParseAmount.
double PositionNet(const TVirtualDataSet& record, const TPositionTable& table, int row);
double PositionNet(bool dataNetto, const TPositionTable& table, int row);
// The tax rate of a position: ParseAmount of its "Steuer" cell.
double PositionRate(const TPositionTable& table, int row);

struct TAkontoEntry {
    bool Present = false;  // the flag (pick-list item 0) is a non-zero integer
    double Net = 0;        // item 16, written with a point
    double Gross = 0;      // item 3, written in the local format
};
// The Akonto entry the host keeps in the "SummeBetrag" column of the record's "ColumnsFormat". No layout,
// no such column or a zero flag: not present (the amounts are read whatever the flag says). A layout
// that cannot be read throws EComponentStreamError rather than being taken for "no Akonto entry".
TAkontoEntry ReadAkontoEntry(const TVirtualDataSet& record);
TAkontoEntry ReadAkontoEntry(std::string_view columnsFormat);

// The visible text of a stored header: inflated, converted from RTF when it is RTF, and trimmed.
std::string PlainHeaderText(std::string_view headerText);

// --- What the calculation makes of the job document's parts (Order[0]."Parts"; the plain members are read
// with the job's accessors, UBLJSONObject.h)

// Order[0]."DocType" is exactly "Invoice".
bool IsInvoiceDocument(const TBLJSONObject& job);
// The part's "TypLine" says it counts (IsCountedLineType).
bool IsCountedPart(const TBLJSONObject& job, int part);
// The part's net: "Total" when Order[0]."NettoPrices", else NetFromGross("Total", "TaxRate").
double PartNet(const TBLJSONObject& job, int part);
// The part's "TaxRate".
double PartTaxRate(const TBLJSONObject& job, int part);
// Adds the part's net and gross (GrossFromNet of a net "Total", or the gross "Total" itself).
void AddPartTotals(const TBLJSONObject& job, int part, double& net, double& gross);
// Highest non-zero "TaxRate" of all parts, whatever their line type; 0 when there is none.
double MaxPartTaxRate(const TBLJSONObject& job);

}  // namespace zr
