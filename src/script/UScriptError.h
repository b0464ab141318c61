// Errors of the script engine: one exception type for compile and run-time errors, carrying the 1-based
// row and column, the file and, for run-time errors, the exception class name the script sees.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zr {

enum class TScriptErrorKind { None, Compile, Runtime };

// What the engine's public face reports: kind None means success.
struct TScriptError {
    TScriptErrorKind kind = TScriptErrorKind::None;
    int row = 0;
    int col = 0;
    std::string message;
    std::string fileName;        // the file the position is in (empty: the main text)
    std::string exceptionClass;  // run-time errors: "Exception", "EConvertError", ...
    explicit operator bool() const { return kind != TScriptErrorKind::None; }
};

class EScriptError : public std::runtime_error {
public:
    // A run-time error whose position is stamped later by the statement that failed.
    EScriptError(std::string exceptionClass, const std::string& message);
    // An error at a known position.
    EScriptError(TScriptErrorKind kind, const std::string& message, int row, int col, std::string fileName = {});

    TScriptErrorKind Kind() const { return kind_; }
    int Row() const { return row_; }
    int Col() const { return col_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& ExceptionClass() const { return exceptionClass_; }
    bool HasPosition() const { return row_ > 0; }
    void SetPosition(int row, int col, const std::string& fileName);
    TScriptError ToError() const;

private:
    TScriptErrorKind kind_;
    int row_ = 0;
    int col_ = 0;
    std::string fileName_;
    std::string exceptionClass_ = "Exception";
};

// Ends a run from outside the script's control: cancellation, time limit, step or memory budget. Scripts
// cannot catch it and no finally block runs, since either could keep a runaway script going.
class EScriptAbort : public std::runtime_error {
public:
    EScriptAbort(std::string exceptionClass, const std::string& message)
        : std::runtime_error(message), exceptionClass_(std::move(exceptionClass)) {}
    const std::string& ExceptionClass() const { return exceptionClass_; }

private:
    std::string exceptionClass_;
};

[[noreturn]] void ThrowRuntime(const std::string& exceptionClass, const std::string& message);

}  // namespace zr
