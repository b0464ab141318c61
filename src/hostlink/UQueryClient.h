// The query service of the host: SQL goes out with ANYQUERY, the host writes the rows into a result file
// in the temporary root and answers the structure text; GETJSON2 asks it to write the JSON documents of
// a list of orders into a folder.
#pragma once

#include <string>

namespace zr {

class TVirtualDataSet;

// The result format every query asks for.
constexpr const char* kQueryResultFormat = "vds";

// The ANYQUERY request text: database folder (with a trailing separator, full path, network form),
// SQL, result format and result file, separated by backspaces.
std::string BuildQueryRequest(const std::string& dbFolder, const std::string& sql, const std::string& resultFile);

// Runs `sql` through the host. On success the table has the result's structure and rows, is open and on
// its first record, and `errorText` is empty. Otherwise the table is left as it was and `errorText` is
// "Error: " + the host's reply ("Der IPC Server antwortet nicht" when it gave none), kMsgHostNoAnswer
// when the host received a request and never answered (no further request follows), or the message of a
// structure or content that could not be read. `dbFolder` empty: the host's DBPATH. The result file is
// deleted on every path. Never throws.
void RunQuery(TVirtualDataSet& table, const std::string& sql, std::string& errorText, const std::string& dbFolder = {});

// Asks the host (GETJSON2) to write the order document of every record's "ID" into `targetFolder`.
// Returns the host's reply (not interpreted); a table that is not open sends nothing and returns empty.
std::string RequestOrderDocuments(const std::string& sql, TVirtualDataSet& table, const std::string& dbPath,
                                  const std::string& succededFile, const std::string& targetFolder);

}  // namespace zr
