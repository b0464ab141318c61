// Query results as the host delivers them for the finder's select, and a job to search for.
#pragma once

#include "calc/UInvoiceQueries.h"
#include "data/table/UVirtualDataset.h"

#include <memory>
#include <string>
#include <vector>

namespace zr::testing {

// One row of the finder's select.
struct FinderRow {
    int id = 0;
    int addressId = 12;
    std::string orderNumber = "RE-2024-17";
    TDateTime date = 45322;  // 31.01.2024; 0: null
    double gross = 1190;
    std::string printName = "Rechnung";
    std::vector<std::string> info;  // Info1, Info2, ...
};

// The structure the host answers the finder's select with.
std::string FinderSelectStructure();
// A table of that structure holding the rows, in the given order.
std::unique_ptr<TVirtualDataSet> MakeFinderTable(const std::vector<FinderRow>& rows);

// Answers every statement with a copy of one table (or fails); keeps the statements.
class FixedQueryRunner : public TQueryRunner {
public:
    explicit FixedQueryRunner(const TVirtualDataSet* answer) : answer_(answer) {}
    std::string Run(const std::string& sql, TVirtualDataSet& table) override;
    std::vector<std::string> statements;
    std::string failWith;

private:
    const TVirtualDataSet* answer_;
};

// A job text with the order's ID and the address ID as JSON values (numbers or quoted texts).
std::string FinderJobText(const std::string& orderId, const std::string& addressId);

}  // namespace zr::testing
