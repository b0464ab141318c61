/*
 * Adapts the process-wide exchange client to THostLink: each call goes to ReadIPCValueSync,
 * WriteIPCValueSync or WriteIPCValueASync with index -1 and without raising, and ProcessHostLink
 * hands out one shared instance.
 */
#include "hostlink/UHostLink.h"

#include "hostlink/UExchangeClient.h"

namespace zr {

namespace {

class TProcessHostLink final : public THostLink {
public:
    std::string Read(const std::string& command) override { return ReadIPCValueSync(command); }
    std::optional<std::string> ReadAnswer(const std::string& command) override {
        TIPCResult result;
        std::string answer = ReadIPCValueSync(command, false, {}, &result);
        // Succeeded false means no complete answer arrived, so an empty text that did arrive stays
        // a value and only a failed request gives nullopt.
        if (!result.Succeeded) return std::nullopt;
        return answer;
    }
    std::string Write(const std::string& command, const std::string& data) override {
        return WriteIPCValueSync(data, -1, false, command);
    }
    void WriteAsync(const std::string& command, const std::string& data) override {
        WriteIPCValueASync(data, -1, false, command);
    }
    void SelectHostOf(const std::string& dbPath) override { FindServerByDBPath(dbPath); }
    std::unique_ptr<TQueryRunner> Queries(const std::string& dbPath) override {
        return std::make_unique<THostQueryRunner>(dbPath);
    }
};

}  // namespace

THostLink& ProcessHostLink() {
    static TProcessHostLink link;
    return link;
}

}  // namespace zr
