// Every request the host stand-in gets, appended as one JSON line: command, index, sync, data, answer.
// Tests read it to see what the add-on sent.
#pragma once

#include <mutex>
#include <string>

namespace hostsim {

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
