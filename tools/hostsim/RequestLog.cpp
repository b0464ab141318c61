/*
 * Appends one JSON line per request to a file opened for appending, or does nothing at all when
 * the log was given no file name; a data or answer text is cut to a bounded size before it goes
 * into the line.
 */
#include "RequestLog.h"

#include "data/json/UFastJSON.h"
#include "HostDatabase.h"

#include <fcntl.h>
#include <unistd.h>

namespace hostsim {
namespace {

// A value of exactly kLogValueLimit bytes stays whole with no length member; a 70000-byte value
// keeps its first 65536 bytes, and a second member named "<name>Length" records 70000.
void AddBounded(zr::TJsonObject& line, const std::string& name, const std::string& value) {
    if (value.size() <= kLogValueLimit) {
        line.AddMember(name, value);
        return;
    }
    line.AddMember(name, value.substr(0, kLogValueLimit));
    line.AddMember(name + "Length", static_cast<double>(value.size()));
}

}  // namespace

TRequestLog::TRequestLog(const std::string& file) {
    if (file.empty()) return;
    fd_ = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) throw THostError("Protokoll " + file + " kann nicht ge\xC3\xB6" "ffnet werden");
}

TRequestLog::~TRequestLog() {
    if (fd_ >= 0) close(fd_);
}

void TRequestLog::Append(const std::string& command, int index, bool sync, const std::string& data,
                         const std::string& answer) {
    // An empty file name in the constructor leaves fd_ at -1, so every call returns here without
    // building the line.
    if (fd_ < 0) return;
    zr::TJsonObject line;
    line.AddMember("command", command);
    line.AddMember("index", static_cast<int32_t>(index));
    line.AddMember("sync", sync);
    AddBounded(line, "data", data);
    AddBounded(line, "answer", answer);
    std::string text = line.ToText(false) + "\n";
    // The line is built before the lock is taken, so concurrent requests wait for each other only
    // during the write.
    std::lock_guard<std::mutex> guard(lock_);
    // One write per line, so lines of concurrent requests never interleave.
    (void)!write(fd_, text.data(), text.size());
}

}  // namespace hostsim
