// The query service of the host stand-in (ANYQUERY): runs one read-only SQL statement and turns its rows
// into the structure text and content stream of an in-memory table.
#pragma once

#include <string>

namespace hostsim {

struct TQueryResult {
    std::string structureText;  // one line per column: "NAME","TYPE","SIZE" CR LF
    std::string content;        // the rows as a content stream
    int rows = 0;
};

// Runs `sql` (Windows-1252, as it came over the pipe) on its own read-only connection to `dbFile`. Only
// one statement that reads is accepted. Field types follow the declared column types (INTEGER, VARCHAR(n),
// FLOAT, CURRENCY, BOOLEAN, DATE, DATETIME, BLOB, TEXT); a computed column takes its type from its values.
// Throws THostError with the database's message (UTF-8) when the statement fails.
TQueryResult RunAnyQuery(const std::string& dbFile, const std::string& sql);

}  // namespace hostsim
