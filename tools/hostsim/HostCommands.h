// What the host stand-in answers to each exchange command, and the changes PARTPAYMENTS and PrintName
// make to its data. Texts on this side are Windows-1252, as they come off the pipe.
#pragma once

#include "HostDatabase.h"
#include "RequestLog.h"

#include <cstdint>
#include <string>

namespace hostsim {

struct THostOptions {
    std::string dbFile;
    std::string serverName;        // default "BLX-HOSTSIM-" + process id
    int64_t orderId = 0;           // the order being edited; 0: the one with the highest ID
    std::string version = "V.13120";
    std::string canPostJson = "1";
    std::string dbPath;            // DBPATH answer; default: the database file's folder
    std::string metrics = "40,30,1280,800";
    std::string logFile;           // JSON lines; default: database file + ".requests.jsonl"
};

class THostCommands {
public:
    THostCommands(const THostOptions& options, THostDatabase& db, TRequestLog& log);
    // The "DATA" text of the answer to one request (empty: no DATA); every request is logged.
    std::string Answer(const std::string& command, int index, bool sync, const std::string& data);

private:
    std::string Dispatch(const std::string& command, const std::string& data);
    std::string AnyQuery(const std::string& data);
    std::string GetJson();
    std::string GetJson2(const std::string& data);
    std::string PartPayments(const std::string& data);
    std::string PrintName(const std::string& data);

    THostOptions options_;
    THostDatabase& db_;
    TRequestLog& log_;
};

// {"Succeded": ..., "Error": ...} as the host answers PARTPAYMENTS and PrintName.
std::string SuccessAnswer(bool succeeded, const std::string& error);

}  // namespace hostsim
