// The one seam through which SQL goes to the host: the calculation, the finder, the layout installation and
// the session run their statements through a TQueryRunner, so tests run them against in-memory tables and
// the program through the host's query service.
#pragma once

#include <string>

namespace zr {

class TVirtualDataSet;

// Runs one SELECT.
class TQueryRunner {
public:
    virtual ~TQueryRunner() = default;
    // Fills `table` with the result (open, on its first record) and returns an empty text; or returns the
    // error text and leaves the table as it was.
    virtual std::string Run(const std::string& sql, TVirtualDataSet& table) = 0;
};

// Runs the statements through the host's query service (RunQuery) for one database folder (empty: the
// host's own "DBPATH"). Once the host received a statement and never answered, every later statement
// fails at once with the same text instead of waiting as long again.
class THostQueryRunner : public TQueryRunner {
public:
    explicit THostQueryRunner(std::string dbPath) : dbPath_(std::move(dbPath)) {}
    std::string Run(const std::string& sql, TVirtualDataSet& table) override;

private:
    std::string dbPath_;
    bool hostSilent_ = false;
};

}  // namespace zr
