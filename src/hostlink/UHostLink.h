// The host as the final-invoice session sees it: the few exchange calls it makes and its query service,
// behind one small interface. The program talks to the real host through the process-wide exchange client
// (ProcessHostLink); tests hand the session a host of their own that answers from a table, in process.
#pragma once

#include "hostlink/UQueryRunner.h"

#include <memory>
#include <optional>
#include <string>

namespace zr {

class THostLink {
public:
    virtual ~THostLink() = default;
    // A synchronous request without data; the host's answer, or empty when it gave none.
    virtual std::string Read(const std::string& command) = 0;
    // As Read, but tells a host that gave no answer (none, or not all of it, within the request's bound)
    // from one that answered an empty text.
    virtual std::optional<std::string> ReadAnswer(const std::string& command) = 0;
    // A synchronous request with `data`; the host's answer, or empty.
    virtual std::string Write(const std::string& command, const std::string& data) = 0;
    // A request whose answer is not waited for (the host acts on it: "GOTOORDER").
    virtual void WriteAsync(const std::string& command, const std::string& data) = 0;
    // Makes the host serving the database folder `dbPath` the one the requests go to, when one does.
    virtual void SelectHostOf(const std::string& dbPath) = 0;
    // Runs statements against the database folder `dbPath` (empty: the host's own).
    virtual std::unique_ptr<TQueryRunner> Queries(const std::string& dbPath) = 0;
};

// The host through the process-wide exchange client (ReadIPCValueSync and its kin) and its query service.
THostLink& ProcessHostLink();

}  // namespace zr
