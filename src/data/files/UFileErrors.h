// Failures of the file services and their messages (the runtime library's German texts, Windows-1252).
#pragma once

#include <stdexcept>
#include <string>

namespace zr {

constexpr const char* kMsgCannotCreateFolder = "Verzeichnis kann nicht erstellt werden";
constexpr const char* kMsgCannotCreateFile = "Datei %s kann nicht erstellt werden";
constexpr const char* kMsgCannotOpenFile = "Datei %s kann nicht ge\xF6" "ffnet werden";
constexpr const char* kMsgNotAFile = "%s ist keine Datei";
constexpr const char* kMsgStreamWriteError = "Stream-Schreibfehler";
constexpr const char* kMsgStreamReadError = "Stream-Lesefehler";

// The input/output error code of a path that cannot be found or made (ERROR_PATH_NOT_FOUND).
constexpr int kInOutPathNotFound = 3;

// Base of every failure of the file services. A busy failure (the file held by another process) may pass
// and is worth another try; any other cannot pass by waiting.
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const std::string& message, bool busy = false) : std::runtime_error(message), busy_(busy) {}
    bool Busy() const { return busy_; }

private:
    bool busy_;
};

// An input/output failure with its error code.
class EInOutError : public EFileError {
public:
    EInOutError(int errorCode, const std::string& message) : EFileError(message), errorCode_(errorCode) {}
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// A file could not be created or opened for writing: "Datei <name> kann nicht erstellt werden".
class EFCreateError : public EFileError {
public:
    using EFileError::EFileError;
};

// A file could not be opened for reading: "Datei <name> kann nicht geöffnet werden".
class EFOpenError : public EFileError {
public:
    using EFileError::EFileError;
};

// Reading or writing an open file failed ("Stream-Lesefehler", "Stream-Schreibfehler").
class EStreamError : public EFileError {
public:
    using EFileError::EFileError;
};

// The message of a file-creation or file-open failure for `fileName` (pattern one of the above).
std::string FileErrorMessage(const char* pattern, const std::string& fileName);

}  // namespace zr
