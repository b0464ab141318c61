/*
 * Builds the fixtures for the calculation tests. They are an invoice table with a fixed structure
 * and rows for it whose blobs can be stored in any of four containers. Further fixtures are a job
 * JSON text, a grid, and a query runner that answers SQL from the in-memory table documents_.
 * AddInvoice relies on the field names that InvoiceStructureText declares. TableQueryRunner::Run
 * records every statement it receives so that tests can check them.
 */
#include "CalcFixtures.h"

#include "calc/UBlobContents.h"
#include "calc/UColumnsFormat.h"
#include "calc/UPositionTable.h"
#include "text/UTextConvert.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace zr::testing {

std::string InvoiceStructureText() {
    std::string s;
    // Each line declares one field as three quoted CSV values, name, type code and size, ended by
    // CR LF, for example "ID_ORDER","1","40".
    auto line = [&](const char* name, int type, int size) {
        s += std::string("\"") + name + "\",\"" + std::to_string(type) + "\",\"" + std::to_string(size) + "\"\r\n";
    };
    line("ID", 3, 0);
    line("ID_ORDER", 1, 40);
    line("DATE", 9, 0);
    line("POT", 3, 0);
    line("STATUS", 3, 0);
    // INFO1 to INFO10 are declared, though AddInvoice fills only INFO1.
    for (int i = 1; i <= 10; ++i) line(("INFO" + std::to_string(i)).c_str(), 1, 255);
    line("HeaderText", 16, 0);
    line("PrintName", 1, 100);
    line("WW_BRUTTO", 6, 0);
    line("WW_NETTO", 6, 0);
    line("Datas", 15, 0);
    line("ColumnsFormat", 15, 0);
    line("steuer_low_set", 6, 0);
    line("steuer_high_set", 6, 0);
    line("open_", 6, 0);
    line("data_netto", 5, 0);
    line("AdressID", 3, 0);
    return s;
}

std::unique_ptr<TVirtualDataSet> MakeInvoiceTable() { return TVirtualDataSet::CreateFromStructure(InvoiceStructureText()); }

std::string PositionTableText(const std::vector<Position>& positions) {
    std::vector<std::vector<std::string>> rows;
    int pos = 0;
    // Positions are numbered from 1 in order; the quantity is always "1" and the last two cells
    // are empty.
    for (const auto& p : positions)
        rows.push_back({p.type, std::to_string(++pos), "Position " + std::to_string(pos), "1", p.rate, p.total, "", ""});
    return WritePositionTable({"TColumn-1", "Pos.", "Bezeichnung1", "Stueck", "Steuer", "SummeBetrag", "Einheit"},
                              {"", "Pos.", "Bezeichnung", "Menge", "MwSt.", "Summe", "Einheit", ""}, rows);
}

namespace {
// Wraps the bytes in the chosen container; Plain falls out of the switch and is stored as given.
std::string Store(const std::string& bytes, Invoice::Blob blob) {
    switch (blob) {
        case Invoice::Blob::Zlib: return DeflateZlib(bytes);
        case Invoice::Blob::Gzip: return DeflateGzip(bytes);
        case Invoice::Blob::Raw: return DeflateRaw(bytes);
        case Invoice::Blob::Plain: break;
    }
    return bytes;
}
}  // namespace

void AddInvoice(TVirtualDataSet& table, const Invoice& inv) {
    table.Append();
    table.FieldByName("ID").SetAsInteger(inv.id);
    table.FieldByName("ID_ORDER").SetAsString(inv.number);
    // StrToDate reads inv.date in the current locale's short date format and throws EConvertError
    // for a date it cannot read.
    table.FieldByName("DATE").SetAsDateTime(StrToDate(inv.date));
    table.FieldByName("POT").SetAsInteger(inv.pot);
    table.FieldByName("STATUS").SetAsInteger(inv.status);
    table.FieldByName("INFO1").SetAsString(inv.info1);
    // An empty header leaves HeaderText unset rather than writing an empty string.
    if (!inv.header.empty()) table.FieldByName("HeaderText").SetAsString(inv.header);
    table.FieldByName("PrintName").SetAsString("Rechnung");
    table.FieldByName("WW_BRUTTO").SetAsFloat(inv.gross);
    table.FieldByName("WW_NETTO").SetAsFloat(inv.net);
    table.FieldByName("Datas").SetAsString(Store(PositionTableText(inv.positions), inv.blob));
    // With noColumnsFormat the field is not written at all.
    if (!inv.noColumnsFormat) {
        std::vector<std::string> pick = inv.pickList;
        // Without an explicit pick list, an invoice with an Akonto gets a 17-entry list whose
        // entries 0, 3 and 16 hold its flag, gross and net; the others stay empty.
        if (pick.empty() && inv.hasAkonto) {
            pick.assign(17, "");
            pick[0] = inv.akonto.flag;
            pick[3] = inv.akonto.gross;
            pick[16] = inv.akonto.net;
        }
        // Of the three columns named, only SummeBetrag carries the pick list, and the column
        // format is stored in the same container as Datas.
        table.FieldByName("ColumnsFormat")
            .SetAsString(Store(WriteColumnsFormat({{"TColumn-1", {}}, {"Bezeichnung1", {}}, {"SummeBetrag", pick}}), inv.blob));
    }
    table.FieldByName("steuer_low_set").SetAsFloat(inv.rateL);
    table.FieldByName("steuer_high_set").SetAsFloat(inv.rateH);
    table.FieldByName("open_").SetAsFloat(inv.open);
    table.FieldByName("data_netto").SetAsBoolean(inv.netAmounts);
    table.FieldByName("AdressID").SetAsInteger(1);
    table.Post();
}

std::string JobText(const Job& job) {
    std::ostringstream o;
    // Numbers go through the stream's default formatting and booleans become JSON literals; ID and
    // LUID, PrintName and PrintUID have fixed values.
    o << "{\"Order\":[{\"ID\":" << job.id << ",\"LUID\":\"{job-1}\",\"DocType\":\"" << job.docType
      << "\",\"PrintName\":\"Schlussrechnung\",\"PrintUID\":\"RE-9\",\"Setup.TaxL\":" << job.rateL
      << ",\"Setup.TaxH\":" << job.rateH << ",\"NettoPrices\":" << (job.nettoPrices ? "true" : "false")
      << ",\"Akonto.Used\":" << (job.akontoUsed ? "true" : "false") << ",\"Akonto.Value\":" << job.akontoValue
      << ",\"Akonto.Value.Netto\":" << job.akontoNet
      << ",\"Adress\":[{\"ID\":1,\"adresssmart\":\"Muster GmbH\"}],\"Parts\":[";
    for (size_t i = 0; i < job.parts.size(); ++i)
        o << (i ? "," : "") << "{\"TypLine\":\"" << job.parts[i].typLine << "\",\"Total\":" << job.parts[i].total
          << ",\"TaxRate\":" << job.parts[i].rate << "}";
    o << "]}]}";
    return o.str();
}

void LoadJob(TBLJSONObject& target, const Job& job) { target.Load(JobText(job), true); }

TDataGrid MakeGrid(const std::vector<std::vector<std::string>>& rows) {
    TDataGrid grid(FinalInvoiceGridColumns());
    std::vector<std::vector<std::string>> cells;
    for (const auto& r : rows) {
        std::vector<std::string> row(6);
        // Each given row fills cells 1 to 5 of a six-cell row; cell 0 stays empty and given cells
        // past the fifth are dropped.
        for (size_t i = 0; i < r.size() && i < 5; ++i) row[i + 1] = r[i];
        cells.push_back(row);
    }
    grid.SetRows(cells);
    return grid;
}

std::string TableQueryRunner::Run(const std::string& sql, TVirtualDataSet& table) {
    // Every statement is recorded first, so tests can also inspect the ones that failWith rejects.
    statements.push_back(sql);
    // A non-empty failWith is returned as the error text and leaves the table untouched.
    if (!failWith.empty()) return failWith;
    if (sql.find("from Setup") != std::string::npos) {
        // The Setup query gets a three-field table with one row, Ident 15004 and StringItem
        // prefixSetting, unless noSetupRow asks for none.
        table.SetStructureText("\"Ident\",\"3\",\"0\"\r\n\"StringItem\",\"1\",\"255\"\r\n\"logo\",\"16\",\"0\"\r\n", true);
        if (!noSetupRow) {
            table.Append();
            table.FieldByName("Ident").SetAsInteger(15004);
            table.FieldByName("StringItem").SetAsString(prefixSetting);
            table.Post();
        }
        table.First();
        return {};
    }
    std::set<int64_t> ids;
    static const std::regex idTerm("ID=([0-9]+)");
    // Every "ID=n" term in the statement is collected, so a statement naming several ids selects
    // all their rows.
    for (std::sregex_iterator it(sql.begin(), sql.end(), idTerm), end; it != end; ++it) ids.insert(std::stoll((*it)[1]));
    const bool onlyInvoices = sql.find(InvoiceStatusFilter()) != std::string::npos;
    table.TakeStructure(documents_);
    for (documents_.First(); !documents_.Eof(); documents_.Next()) {
        if (!ids.count(documents_.FieldByName("ID").AsInteger())) continue;
        const int status = documents_.FieldByName("STATUS").AsInteger();
        // When the statement contains the invoice status filter, only rows with POT 1 and STATUS 2
        // or 4 are copied.
        if (onlyInvoices && (documents_.FieldByName("POT").AsInteger() != 1 || (status != 2 && status != 4))) continue;
        table.AppendCopy(documents_);
    }
    // The result is left on its first row, and the empty return means success.
    table.First();
    return {};
}

}  // namespace zr::testing
