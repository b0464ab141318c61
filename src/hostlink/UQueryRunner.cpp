/*
 * Runs statements through RunQuery and remembers a silent host, so later statements fail at once.
 */
#include "hostlink/UQueryRunner.h"

#include "hostlink/UHostLinkErrors.h"
#include "hostlink/UQueryClient.h"

namespace zr {

std::string THostQueryRunner::Run(const std::string& sql, TVirtualDataSet& table) {
    if (hostSilent_) return kMsgHostNoAnswer;
    std::string error;
    RunQuery(table, sql, error, dbPath_);
    hostSilent_ = error == kMsgHostNoAnswer;
    return error;
}

}  // namespace zr
