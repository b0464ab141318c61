// Every request the host stand-in gets, appended as one JSON line: command, index, sync, data, answer.
// Tests read it to see what the add-on sent. A data or answer text longer than kLogValueLimit keeps only
// its first kLogValueLimit bytes, and its full length goes into "dataLength" or "answerLength": a client
// that sends megabytes must not fill the disk nor make every line a burden to read.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace hostsim {

constexpr size_t kLogValueLimit = 64 * 1024;

class TRequestLog {
public:
    // An empty file name logs nothing. Throws THostError when the file cannot be opened.
    explicit TRequestLog(const std::string& file);
    ~TRequestLog();
    TRequestLog(const TRequestLog&) = delete;
    TRequestLog& operator=(const TRequestLog&) = delete;
    // Texts are Windows-1252; the line is ASCII JSON with \u escapes.
    void Append(const std::string& command, int index, bool sync, const std::string& data, const std::string& answer);

private:
    std::mutex lock_;
    int fd_ = -1;
};

}  // namespace hostsim
