/*
 * Reads what the invoice calculation needs from two sources: blob fields of a dataset record, and
 * the parts of the job JSON document. The record fields are inflated and then parsed as the
 * position table, as the column layout that holds the Akonto entry, or as an RTF header. Every
 * record-side reader goes through ReadBlobField, so a missing or null field, or a dataset with no
 * current record, yields empty text. Net amounts on both sides follow one rule: the stored amount
 * is net when the document's flag says so, else NetFromGross reduces it with the row's or part's
 * tax rate.
 */
#include "calc/UInvoiceRecords.h"

#include "calc/UAmounts.h"
#include "calc/UBlobContents.h"
#include "calc/UColumnsFormat.h"
#include "calc/URtfText.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {
namespace {

// Pick-list items of the Akonto entry.
constexpr size_t kAkontoFlagItem = 0;
// Gross and net sit at fixed indices of the pick list. PickItem returns empty text for a list too
// short to reach them.
constexpr size_t kAkontoGrossItem = 3;
constexpr size_t kAkontoNetItem = 16;

// An out-of-range index returns a reference to a function-local static empty string, so the result
// can be bound without a temporary. For example, a pick list of 4 items yields item 3 but gives
// empty text for item 16.
const std::string& PickItem(const TColumnItem& column, size_t index) {
    static const std::string empty;
    return index < column.PickList.size() ? column.PickList[index] : empty;
}

}  // namespace

void ReadBlobField(const TVirtualDataSet& record, std::string_view fieldName, std::string& out) {
    const TField* field = record.FindField(fieldName);
    // IsEmpty is checked so that a dataset with no current record gives empty output. Clearing
    // `out` keeps a reused buffer from holding the previous record's bytes.
    if (!field || record.IsEmpty() || field->IsNull()) {
        out.clear();
        return;
    }
    InflateBlob(field->AsString(), out);
}

std::string ReadBlobField(const TVirtualDataSet& record, std::string_view fieldName) {
    std::string out;
    ReadBlobField(record, fieldName, out);
    return out;
}

TPositionTable ReadPositionTable(const TVirtualDataSet& record) { return LoadPositionTable(ReadBlobField(record, "Datas")); }

bool IsAmountRow(const TPositionTable& table, int row) { return IsAmountRowType(table.Cell(pcRowType, row)); }

double PositionRate(const TPositionTable& table, int row) { return ParseAmount(table.Cell(pcSteuer, row)); }

double PositionNet(bool dataNetto, const TPositionTable& table, int row) {
    const double amount = ParseAmount(table.Cell(pcSummeBetrag, row));
    // With data_netto false, a SummeBetrag of 119 and a Steuer of 19 go through NetFromGross; with
    // data_netto true, 119 is returned unchanged.
    return dataNetto ? amount : NetFromGross(amount, PositionRate(table, row));
}

double PositionNet(const TVirtualDataSet& record, const TPositionTable& table, int row) {
    // A record without a data_netto field is treated as holding gross amounts.
    const TField* dataNetto = record.FindField("data_netto");
    return PositionNet(dataNetto && dataNetto->AsBoolean(), table, row);
}

TAkontoEntry ReadAkontoEntry(std::string_view columnsFormat) {
    TAkontoEntry entry;
    // An empty layout returns the default entry (not present, both amounts 0) without parsing
    // anything.
    if (columnsFormat.empty()) return entry;
    const auto columns = ReadColumnItems(columnsFormat);
    const TColumnItem* sum = FindColumnItem(columns, "SummeBetrag");
    if (!sum) return entry;
    int32_t flag = 0;
    // A flag item that is missing or not an integer counts as 0, so the entry is not present; the
    // amounts below are read anyway.
    if (!TryStrToInt(PickItem(*sum, kAkontoFlagItem), flag)) flag = 0;
    entry.Present = flag != 0;
    entry.Gross = ParseAmount(PickItem(*sum, kAkontoGrossItem));
    std::string net = PickItem(*sum, kAkontoNetItem);
    // Item 16 is stored with a point, so each point becomes the locale's decimal separator before
    // ParseAmount. Item 3 is already in the local format and is parsed unchanged.
    std::replace(net.begin(), net.end(), '.', FormatSettings().DecimalSeparator);
    entry.Net = ParseAmount(net);
    return entry;
}

TAkontoEntry ReadAkontoEntry(const TVirtualDataSet& record) { return ReadAkontoEntry(ReadBlobField(record, "ColumnsFormat")); }

std::string PlainHeaderText(std::string_view headerText) {
    if (headerText.empty()) return {};
    std::string text = InflateBlob(headerText);
    // Header text that is not RTF is only trimmed; RTF is first reduced to its visible text.
    if (IsRtfText(text)) text = RtfToPlainText(text);
    return std::string(Trim(text));
}

bool IsInvoiceDocument(const TBLJSONObject& job) { return OrderText(job, "DocType") == "Invoice"; }

bool IsCountedPart(const TBLJSONObject& job, int part) {
    const TJsonValue* v = PartValue(job, part, "TypLine");
    // A part without a TypLine member is judged as having an empty line type.
    return IsCountedLineType(v ? v->AsString() : std::string());
}

double PartTaxRate(const TBLJSONObject& job, int part) { return PartNumber(job, part, "TaxRate"); }

double PartNet(const TBLJSONObject& job, int part) {
    const double total = PartNumber(job, part, "Total");
    return OrderBoolean(job, "NettoPrices") ? total : NetFromGross(total, PartTaxRate(job, part));
}

void AddPartTotals(const TBLJSONObject& job, int part, double& net, double& gross) {
    const double total = PartNumber(job, part, "Total");
    const double rate = PartTaxRate(job, part);
    // NettoPrices is read from Order[0] on each call, so every part of one job is treated the same
    // way.
    if (OrderBoolean(job, "NettoPrices")) {
        net += total;
        gross += GrossFromNet(total, rate);
    } else {
        gross += total;
        net += NetFromGross(total, rate);
    }
}

double MaxPartTaxRate(const TBLJSONObject& job) {
    double highest = 0;
    for (int i = 0; i < PartCount(job); ++i) {
        const double rate = PartTaxRate(job, i);
        // Zero rates are skipped. Because highest starts at 0 and only larger values replace it,
        // negative rates never win, and a job with no parts returns 0.
        if (rate != 0 && rate > highest) highest = rate;
    }
    return highest;
}

}  // namespace zr
