// Shared test material of the calculation: in-memory "Auftraege" tables with position tables and Akonto
// entries as the host stores them, job documents, a query runner over an in-memory table, a private
// temporary folder.
#pragma once

#include "support/TestFiles.h"

#include "calc/UInvoiceQueries.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/table/UVirtualDataset.h"

#include <memory>
#include <string>
#include <vector>

namespace zr::testing {

struct Position {
    std::string type{};   // "TColumn-1"
    std::string total{}; // "SummeBetrag" as stored (local format)
    std::string rate{}; // "Steuer"
};

struct Akonto {
    std::string flag = "1";
    std::string gross{}; // item 3, local format
    std::string net{}; // item 16, with a point
};

struct Invoice {
    int id = 0;
    std::string number{};
    std::vector<Position> positions{};
    bool netAmounts = true;  // data_netto
    double rateL = 7, rateH = 19;
    int status = 2;
    int pot = 1;
    double gross = 0;  // WW_BRUTTO
    double net = 0;    // WW_NETTO
    std::string date = "15.03.2024";
    std::string header{}; // HeaderText as stored
    std::vector<std::string> pickList{}; // the whole "SummeBetrag" pick list (overrides akonto)
    bool hasAkonto = false;
    Akonto akonto{};
    enum class Blob { Zlib, Gzip, Raw, Plain } blob = Blob::Zlib;
    bool noColumnsFormat = false;
    std::string info1{};
    double open = 0;
};

// The structure text of the host's "Auftraege" as the queries of the calculation read it.
std::string InvoiceStructureText();
// An open table with that structure.
std::unique_ptr<TVirtualDataSet> MakeInvoiceTable();
// Appends a record (position table and column layout stored as the invoice says).
void AddInvoice(TVirtualDataSet& table, const Invoice& invoice);
// The stored position table text of an invoice.
std::string PositionTableText(const std::vector<Position>& positions);

struct Part {
    std::string typLine{};
    double total{};
    double rate{};
};
struct Job {
    int id = 100;
    double rateL = 7, rateH = 19;
    bool nettoPrices = true;
    bool akontoUsed = false;
    double akontoValue = 0, akontoNet = 0;
    std::vector<Part> parts{};
    std::string docType = "Invoice";
};
std::string JobText(const Job& job);
void LoadJob(TBLJSONObject& target, const Job& job);

// A final-invoice grid with the given rows: {Pos, Number, Date, Brutto, ID}.
TDataGrid MakeGrid(const std::vector<std::vector<std::string>>& rows);

// Answers the calculation's SELECTs from one in-memory table of all documents: the records whose ID
// the statement names ("ID=n"), limited to kind 1 in state 2 or 4 when the statement says so. Keeps the
// statements it got; can be told to fail.
class TableQueryRunner : public TQueryRunner {
public:
    explicit TableQueryRunner(TVirtualDataSet& documents) : documents_(documents) {}
    std::string Run(const std::string& sql, TVirtualDataSet& table) override;
    std::vector<std::string> statements;
    std::string failWith;  // when not empty, every statement fails with this text
    std::string prefixSetting = "";  // "StringItem" of the setup row 15004
    bool noSetupRow = false;

private:
    TVirtualDataSet& documents_;
};

// Points the temporary folder at a fresh folder for the life of the object.
using ScopedTempDir = zr::test::ScopedTempRoot;


}  // namespace zr::testing
