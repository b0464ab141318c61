/*
 * Builds the engine's single exception type. A run-time error starts without a position and gets
 * stamped later, while a positioned error has its row and column from the start. ToError copies
 * either kind into the plain result struct.
 */
#include "UScriptError.h"

#include <utility>

namespace zr {

EScriptError::EScriptError(std::string exceptionClass, const std::string& message)
    : std::runtime_error(message), kind_(TScriptErrorKind::Runtime), exceptionClass_(std::move(exceptionClass)) {}

EScriptError::EScriptError(TScriptErrorKind kind, const std::string& message, int row, int col, std::string fileName)
    : std::runtime_error(message), kind_(kind), row_(row), col_(col), fileName_(std::move(fileName)) {}

void EScriptError::SetPosition(int row, int col, const std::string& fileName) {
    row_ = row;
    col_ = col;
    fileName_ = fileName;
}

TScriptError EScriptError::ToError() const {
    TScriptError e;
    e.kind = kind_;
    e.row = row_;
    e.col = col_;
    e.message = what();
    e.fileName = fileName_;
    // Only run-time errors carry a class name out; for the other kinds, the result's
    // exceptionClass stays empty.
    if (kind_ == TScriptErrorKind::Runtime) e.exceptionClass = exceptionClass_;
    return e;
}

void ThrowRuntime(const std::string& exceptionClass, const std::string& message) {
    throw EScriptError(exceptionClass, message);
}

}  // namespace zr
