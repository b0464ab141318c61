#include "calc/UFinalInvoice.h"

#include "calc/UAmounts.h"
#include "calc/UCalcError.h"
#include "calc/UCalcMessages.h"
#include "calc/UInvoiceRecords.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/json/UJsonFiles.h"
#include "data/table/UDatasetLocate.h"
#include "data/table/UVirtualDataset.h"
#include "text/UAmountText.h"
#include "text/UCodePage.h"
#include "text/UFormat.h"

#include <map>
#include <vector>

namespace zr {
namespace {

constexpr const char* kResultFileName = "JHere.json";
constexpr const char* kPreviousFileName = "JPrevious.json";

struct TPositionEntry {
    double net, gross, rate;
    int row;
};

// The positions of one invoice record, summed with the record's own two rates.
struct TPositionPart {
    bool hasPositions = false;
    double rateL = 0, rateH = 0;
    double net = 0, gross = 0, tax = 0;
    TTaxSums classes;
    std::vector<TPositionEntry> entries;
    bool entriesKept = true;  // false once its element has written and dropped them
};

double FieldFloat(const TVirtualDataSet& record, std::string_view name) { return record.FieldByName(name).AsFloat(); }

// Reads only the three columns the sums need, position by position: a long invoice is never held as a
// table of texts. `blob` is the buffer for the inflated table, reused from invoice to invoice.
TPositionPart SumPositions(const TVirtualDataSet& record, std::string& blob) {
    TPositionPart part;
    part.rateL = FieldFloat(record, "steuer_low_set");
    part.rateH = FieldFloat(record, "steuer_high_set");
    const TField* dataNetto = record.FindField("data_netto");
    const bool netAmounts = dataNetto && dataNetto->AsBoolean();
    int k = 0;
    ReadBlobField(record, "Datas", blob);
    const int count = ForEachPosition(
        blob, {pcRowType, pcSteuer, pcSummeBetrag}, [&](const TPositionTable::Row& row) {
            ++k;
            if (!IsAmountRowType(row[pcRowType])) return;
            const double amount = ParseAmount(row[pcSummeBetrag]);
            const double rate = ParseAmount(row[pcSteuer]);
            const double net = netAmounts ? amount : NetFromGross(amount, rate);
            const double gross = GrossFromNet(net, rate);
            part.net += net;
            part.gross += gross;
            part.entries.push_back({net, gross, rate, k});
            const double tax = TaxFromNet(net, rate);
            part.tax += tax;
            ClassifyTax(part.rateL, part.rateH, rate, tax, part.classes);
        });
    part.hasPositions = count > 0;
    return part;
}

// The entries of an element's "Items", in the order they were made.
struct TEntry {
    enum Kind { Position, Akonto, ClassTax } kind;
    double net, gross, rate, taxVolume;
    int row;
};

void WriteEntries(TJsonArray& items, const std::vector<TPositionEntry>& positions, const std::vector<TEntry>& extra) {
    // Position entries are copies of one pattern: a copy's member list is allocated at its final size,
    // where adding the members one by one leaves the outgrown lists behind in the document's blocks,
    // about a tenth of a position's memory in a long series.
    TJsonValue pattern;
    for (const char* name : {"Netto", "Brutto", "Tax", "TaxVolumen", "Row"}) pattern.AsObject().AddMember(name, 0.0);
    for (const auto& p : positions) {
        TJsonObject& o = items.AddCopy(pattern).AsObject();
        o.Members(0).Value().SetAsNumber(p.net);
        o.Members(1).Value().SetAsNumber(p.gross);
        o.Members(2).Value().SetAsNumber(p.rate);
        o.Members(3).Value().SetAsNumber(p.gross - p.net);
        o.Members(4).Value().SetAsInteger(static_cast<int32_t>(p.row));
    }
    for (const auto& e : extra) {
        TJsonObject& o = items.AddValue().AsObject();
        o.AddMember("Netto", e.net);
        o.AddMember("Brutto", e.gross);
        if (e.kind == TEntry::ClassTax) {
            o.AddMember("TaxVolumen", e.taxVolume);
            continue;
        }
        if (e.kind == TEntry::Akonto)
            o.AddMember("Tax").Value().SetIsNull(true);
        else
            o.AddMember("Tax", e.rate);
        o.AddMember("TaxVolumen", e.gross - e.net);
        o.AddMember("Row", static_cast<int32_t>(e.row));
    }
}

struct TElementSums {
    double net = 0, gross = 0, tax = 0;
    TTaxSums classes;
};

void WriteSums(TJsonObject& element, int row, const std::string& idOrder, const TElementSums& s) {
    element.Values("Row").SetAsInteger(row);
    element.Values("ID_ORDER").SetAsString(idOrder);
    element.Values("SummeNetto").SetAsNumber(s.net);
    element.Values("SummeBrutto").SetAsNumber(s.gross);
    element.Values("SummeTaxVolumen").SetAsNumber(s.tax);
    element.Values("SummeTaxVolumen.L").SetAsNumber(s.classes.L);
    element.Values("SummeTaxVolumen.H").SetAsNumber(s.classes.H);
}

// Returns the saved text.
std::string SaveDocument(const TFastJSON& document, const char* fileName) {
    const std::string file = ReportWorkFolder() + fileName;
    std::string text = document.ToText(true);
    if (!SaveJsonTextToFile(text, file, true)) throw ECalcError(kMsgCannotSaveFile + file);
    return text;
}

void CheckSortedById(const TVirtualDataSet& listed) {
    if (!SameText(listed.SortFieldName(), "ID")) throw ECalcError(kMsgNotSortedById);
    if (listed.SortDirection() != sd_asc) throw ECalcError(kMsgNotSortedAscending);
}

std::string NoPreviousDataMessage(const std::string& idOrder) {
    return kMsgNoPreviousDataHead + idOrder + kMsgNoPreviousDataTail;
}

// Fills the previous-invoice document from the positions of the invoice before the current one.
void FillPreviousDocument(const TPositionPart& part, const std::string& idOrder, TFastJSON& previous) {
    TJsonArray& items = previous.Values("Items").AsArray();
    TJsonObject& element = items.AddValue().AsObject();
    if (part.hasPositions) {
        element.Values("Setup.TaxL").SetAsNumber(part.rateL);
        element.Values("Setup.TaxH").SetAsNumber(part.rateH);
    }
    TElementSums sums{part.net, part.gross, part.tax, part.classes};
    WriteSums(element, 0, idOrder, sums);
    WriteEntries(element.Values("Items").AsArray(), part.entries, {});
    previous.Values("Netto").SetAsNumber(part.net);
    previous.Values("Brutto").SetAsNumber(part.gross);
    previous.Values("TaxVolumen").SetAsNumber(part.gross - part.net);
    previous.Values("Tax.L").SetAsNumber(part.classes.L);
    previous.Values("Tax.H").SetAsNumber(part.classes.H);
}

// One computation run. Each record's position table is read and summed once, also when the record is
// needed again as the previous invoice of the next one.
class TFinalInvoiceRun {
public:
    TFinalInvoiceRun(const TDataGrid& grid, TVirtualDataSet* listed, std::string_view prefixSetting,
                     const TBLJSONObject& job)
        : grid_(grid), listed_(listed), prefix_(prefixSetting), job_(job) {}

    void Compute(std::string_view dbPath, TFastJSON& result, std::string* savedText) {
        const bool listOpen = listed_ && listed_->Active();
        if (listOpen) listed_->Sort("ID", sd_asc);
        result.Clear();
        TJsonArray& items = result.Values("Items").AsArray();
        const double jobRateL = OrderNumber(job_, "Setup.TaxL");
        const double jobRateH = OrderNumber(job_, "Setup.TaxH");
        const int idColumn = grid_.ColumnByFieldName("ID");
        // The records of all rows are found in one pass: a search per row would read the whole list of
        // records for each row of a long series.
        std::vector<int> recordOfRow;
        if (listOpen) {
            std::vector<std::string> ids;
            for (int r = 1; r < grid_.RowCount(); ++r) ids.push_back(grid_.Cell(idColumn, r));
            recordOfRow = LocateMany(*listed_, "ID", ids);
        }
        TElementSums total;
        try {
            for (int r = 1; r < grid_.RowCount(); ++r) {
                const std::string& id = grid_.Cell(idColumn, r);
                const int recNo = listOpen ? recordOfRow[static_cast<size_t>(r - 1)] : 0;
                if (!id.empty() && recNo > 0) {
                    listed_->SetRecNo(recNo);
                    InvoiceElement(r, items, total);
                } else if (id.empty()) {
                    FreeElement(r, jobRateL, jobRateH, items, total);
                }
                // else: an id the listed records do not hold adds nothing
            }
        } catch (...) {
            // The previous-invoice document helps to find a wrong Akonto entry; the failure itself is
            // what the caller shows, also when that document cannot be written.
            try {
                SaveLastPrevious();
            } catch (...) {
            }
            throw;
        }

        // By "LineNumber" bytes; equal keys keep the grid's order, so the document is reproducible.
        items.Sort([](const TJsonValue& a, const TJsonValue& b) {
            const TJsonObject* ea = a.ObjectOrNull();
            const TJsonObject* eb = b.ObjectOrNull();
            const int c = ea->Find("LineNumber")->AsString().compare(eb->Find("LineNumber")->AsString());
            if (c != 0) return c;
            return ea->Find("Row")->AsInteger() - eb->Find("Row")->AsInteger();
        });

        result.Values("Netto").SetAsNumber(total.net);
        result.Values("Brutto").SetAsNumber(total.gross);
        result.Values("TaxVolumen").SetAsNumber(total.gross - total.net);
        result.Values("Setup.TaxL").SetAsNumber(jobRateL);
        result.Values("Setup.TaxH").SetAsNumber(jobRateH);
        result.Values("Tax.L").SetAsNumber(total.classes.L);
        result.Values("Tax.H").SetAsNumber(total.classes.H);

        const double resultRateL = result.Values("Setup.TaxL").AsNumber();
        const double resultRateH = result.Values("Setup.TaxH").AsNumber();
        double ownNet = 0, ownGross = 0;
        TTaxSums own;
        for (int i = 0; i < PartCount(job_); ++i) {
            if (!IsCountedPart(job_, i)) continue;
            AddPartTotals(job_, i, ownNet, ownGross);
            const double rate = PartTaxRate(job_, i);
            ClassifyTax(resultRateL, resultRateH, rate, TaxFromNet(PartNet(job_, i), rate), own);
        }
        result.Values("BL.Tax.VolumenLow").SetAsNumber(own.L);
        result.Values("BL.Tax.VolumenHigh").SetAsNumber(own.H);
        result.Values("BL.Netto").SetAsNumber(ownNet);
        result.Values("BL.Brutto").SetAsNumber(ownGross);
        result.Values("BL.TaxVol").SetAsNumber(ownGross - ownNet);
        result.Values("TaxVolFinal").SetAsNumber(ownGross - ownNet);
        result.Values("StorageRootFolder").SetAsString(StorageRootFolder(dbPath));

        SaveLastPrevious();
        std::string text = SaveDocument(result, kResultFileName);
        if (savedText) *savedText = std::move(text);
    }

private:
    // The sums of the current record, read once per run. Its entries are kept only until its element has
    // written them (WrittenEntries): a run over a long series then holds one invoice's entries at a time.
    TPositionPart& PartOfCurrentRecord() {
        const int recNo = listed_->RecNo();
        auto found = parts_.find(recNo);
        if (found == parts_.end()) found = parts_.emplace(recNo, SumPositions(*listed_, blob_)).first;
        return found->second;
    }

    // The entries of the current record for its element: read again when an earlier element dropped them.
    const std::vector<TPositionEntry>& EntriesOfCurrentRecord(TPositionPart& part) {
        if (!part.entriesKept) {
            part.entries = SumPositions(*listed_, blob_).entries;
            part.entriesKept = true;
        }
        return part.entries;
    }

    // The previous invoice of the current record, as ComputePreviousInvoice finds it. Its document is
    // made and saved once, for the last one, at the end: that is what the file holds either way, and a
    // document per invoice would double the work of a long cumulative series.
    const TPositionPart& PreviousPart() {
        CheckSortedById(*listed_);
        if (listed_->RecNo() <= 1) throw ECalcError(NoPreviousDataMessage(listed_->FieldByName("ID_ORDER").AsString()));
        const TBookmark here = listed_->GetBookmark();
        try {
            listed_->Prior();
            const TPositionPart& part = PartOfCurrentRecord();
            lastPrevious_ = &part;
            lastPreviousBookmark_ = listed_->GetBookmark();
            lastPreviousIdOrder_ = listed_->FieldByName("ID_ORDER").AsString();
            listed_->GotoBookmark(here);
            return part;
        } catch (...) {
            listed_->GotoBookmark(here);
            throw;
        }
    }

    void SaveLastPrevious() {
        if (!lastPrevious_) return;
        TFastJSON previous;
        if (lastPrevious_->entriesKept) {
            FillPreviousDocument(*lastPrevious_, lastPreviousIdOrder_, previous);
        } else {
            // Its entries went with its own element; one invoice is read again rather than all kept.
            const TBookmark here = listed_->GetBookmark();
            try {
                listed_->GotoBookmark(lastPreviousBookmark_);
                FillPreviousDocument(SumPositions(*listed_, blob_), lastPreviousIdOrder_, previous);
            } catch (...) {
                listed_->GotoBookmark(here);
                throw;
            }
            listed_->GotoBookmark(here);
        }
        SaveDocument(previous, kPreviousFileName);
    }

    void InvoiceElement(int r, TJsonArray& items, TElementSums& total) {
        const TVirtualDataSet& rec = *listed_;
        TJsonObject& element = items.AddValue().AsObject();
        const std::string idOrder = rec.FieldByName("ID_ORDER").AsString();
        element.Values("Status").SetAsInteger(rec.FieldByName("STATUS").AsInteger());
        element.Values("OpenValue").SetAsNumber(FieldFloat(rec, "open_"));
        element.Values("ID_ORDER").SetAsString(idOrder);
        element.Values("Setup.TaxL").SetAsNumber(FieldFloat(rec, "steuer_low_set"));
        element.Values("Setup.TaxH").SetAsNumber(FieldFloat(rec, "steuer_high_set"));
        for (int i = 1; i <= 10; ++i)
            element.Values("Info" + std::to_string(i)).SetAsString(rec.FieldByName("INFO" + std::to_string(i)).AsString());
        element.Values("PlainHeader").SetAsString(PlainHeaderText(rec.FieldByName("HeaderText").AsString()));
        element.Values("PrintName").SetAsString(rec.FieldByName("PrintName").AsString());
        element.Values("LineNumber").SetAsString(OrderNumberKey(idOrder, 1, prefix_));
        element.Values("Pos").SetAsString(grid_.Cell("Pos", r));
        element.Values("Date").SetAsString(grid_.Cell("Date", r));

        TPositionPart& part = PartOfCurrentRecord();
        TElementSums sums{part.net, part.gross, part.tax, part.classes};
        std::vector<TEntry> extra;
        const TAkontoEntry akonto = ReadAkontoEntry(rec);
        if (akonto.Present) {
            const TPositionPart& previous = PreviousPart();
            if (!SameAmount(previous.net, akonto.Net) || !SameAmount(previous.gross, akonto.Gross))
                throw ECalcError(std::string(kMsgAkontoMismatch) + "\r\n" + FormatFloat("#.00", akonto.Net) + " " +
                                 FormatFloat("#.00", akonto.Gross) + kMsgAkontoEntered + "\r\n" +
                                 FormatFloat("#.00", previous.net) + " " + FormatFloat("#.00", previous.gross) +
                                 kMsgAkontoComputed);
            sums.gross += -akonto.Gross;
            sums.net += -akonto.Net;
            extra.push_back({TEntry::Akonto, -akonto.Net, -akonto.Gross, 0, 0, -1});
            extra.push_back({TEntry::ClassTax, 0, 0, 0, -previous.classes.L, 0});
            extra.push_back({TEntry::ClassTax, 0, 0, 0, -previous.classes.H, 0});
            sums.classes.L += -previous.classes.L;
            sums.classes.H += -previous.classes.H;
            // The element's tax total after the deduction: the positions' tax less the class taxes of the
            // previous invoice, the same amounts the L and H sums deduct, so that "SummeTaxVolumen" equals
            // "SummeTaxVolumen.L" + "SummeTaxVolumen.H" whenever every rate belongs to a class.
            sums.tax += -previous.classes.L - previous.classes.H;
        }

        total.net += sums.net;
        total.gross += sums.gross;
        WriteSums(element, r, idOrder, sums);
        WriteEntries(element.Values("Items").AsArray(), EntriesOfCurrentRecord(part), extra);
        std::vector<TPositionEntry>().swap(part.entries);
        part.entriesKept = false;
        total.classes.L += sums.classes.L;
        total.classes.H += sums.classes.H;
    }

    void FreeElement(int r, double jobRateL, double jobRateH, TJsonArray& items, TElementSums& total) {
        TJsonObject& element = items.AddValue().AsObject();
        const std::string& number = grid_.Cell("Number", r);
        element.Values("ID_ORDER").SetAsString(number);
        element.Values("LineNumber").SetAsString(number);
        element.Values("FreeInput").SetAsBoolean(true);
        element.Values("Setup.TaxL").SetAsNumber(jobRateL);
        element.Values("Setup.TaxH").SetAsNumber(jobRateH);
        element.Values("Pos").SetAsString(grid_.Cell("Pos", r));
        element.Values("Date").SetAsString(grid_.Cell("Date", r));

        const double rate = MaxPartTaxRate(job_);
        const double gross = ParseAmount(grid_.Cell("Brutto", r));
        const double net = NetFromGross(gross, rate);
        TElementSums sums;
        sums.gross += gross;
        sums.net += net;
        const double tax = TaxFromNet(net, rate);
        sums.tax += tax;
        total.net += sums.net;
        total.gross += sums.gross;
        ClassifyTax(jobRateL, jobRateH, rate, tax, sums.classes);

        WriteSums(element, r, number, sums);
        WriteEntries(element.Values("Items").AsArray(), {{net, GrossFromNet(net, rate), rate, r}}, {});
        total.classes.L += sums.classes.L;
        total.classes.H += sums.classes.H;
    }

    const TDataGrid& grid_;
    TVirtualDataSet* listed_;
    std::string prefix_;
    const TBLJSONObject& job_;
    std::map<int, TPositionPart> parts_;  // by record number; the records keep their order during a run
    const TPositionPart* lastPrevious_ = nullptr;  // points into parts_, whose nodes never move
    TBookmark lastPreviousBookmark_{};
    std::string lastPreviousIdOrder_;
    std::string blob_;  // the inflated position table being read
};

}  // namespace

void ComputeFinalInvoice(std::string_view dbPath, const TDataGrid& grid, TVirtualDataSet* listed,
                         std::string_view prefixSetting, const TBLJSONObject& job, TFastJSON& result,
                         std::string* savedText) {
    TFinalInvoiceRun(grid, listed, prefixSetting, job).Compute(dbPath, result, savedText);
}

void ComputePreviousInvoice(TVirtualDataSet& listed, TFastJSON& previous) {
    CheckSortedById(listed);
    if (listed.RecNo() <= 1) throw ECalcError(NoPreviousDataMessage(listed.FieldByName("ID_ORDER").AsString()));
    const TBookmark here = listed.GetBookmark();
    try {
        listed.Prior();
        std::string blob;
        FillPreviousDocument(SumPositions(listed, blob), listed.FieldByName("ID_ORDER").AsString(), previous);
        SaveDocument(previous, kPreviousFileName);
    } catch (...) {
        listed.GotoBookmark(here);
        throw;
    }
    listed.GotoBookmark(here);
}

bool AkontoMatchesResult(const TBLJSONObject& job, TFastJSON& result) {
    return SameAmount(result.Values("Brutto").AsNumber(), OrderNumber(job, "Akonto.Value")) &&
           SameAmount(result.Values("Netto").AsNumber(), OrderNumber(job, "Akonto.Value.Netto"));
}

TOwnTotals FinalInvoiceTotals(const TBLJSONObject& job) {
    TOwnTotals totals;
    for (int i = 0; i < PartCount(job); ++i)
        if (IsCountedPart(job, i)) AddPartTotals(job, i, totals.net, totals.gross);
    return totals;
}

TTransferComparison CompareWithLastTransfer(const TBLJSONObject& job, std::string_view jobFolder) {
    TTransferComparison comparison;
    const std::string file = std::string(jobFolder) + "j1.json";
    if (!FileExistsEx(file)) return comparison;
    TFastJSON stored;
    try {
        stored.LoadFromFile(file, true, false);
    } catch (...) {
        stored.Clear();  // an unreadable file is an empty document
    }
    if (!stored.HasKey("BL.Netto")) return comparison;

    const auto [net, gross] = FinalInvoiceTotals(job);
    const bool netSame = SameAmount(net, stored.Values("BL.Netto").AsNumber());
    const bool grossSame = SameAmount(gross, stored.Values("BL.Brutto").AsNumber());
    const bool taxSame = SameAmount(gross - net, stored.Values("TaxVolFinal").AsNumber());
    const bool akontoSame = AkontoMatchesResult(job, stored);
    if (netSame && grossSame && taxSame && akontoSame) return comparison;

    std::vector<std::string> differing;
    if (!netSame) differing.push_back(kMsgUnequalNet);
    if (!grossSame) differing.push_back(kMsgUnequalGross);
    if (!taxSame) differing.push_back(kMsgUnequalTax);
    if (!akontoSame) differing.push_back(kMsgUnequalAkonto);
    comparison.Same = false;
    comparison.Message = kMsgUnequalHead;
    for (size_t i = 0; i < differing.size(); ++i) comparison.Message += (i ? ", " : "") + differing[i];
    comparison.Message += kMsgUnequalTail;
    return comparison;
}

}  // namespace zr
