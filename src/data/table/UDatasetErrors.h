// Failures of the in-memory table and its content stream, and the table's message texts (Windows-1252).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zr {

constexpr const char* kMsgFieldNotFound = "Das Feld '%s' wurde nicht gefunden";
constexpr const char* kMsgNotEditing = "Datenmenge weder im Editier- noch im Einf\xFCgemodus";
constexpr const char* kMsgFieldReadOnly = "Feld '%s' kann nicht ver\xE4ndert werden";
constexpr const char* kMsgBookmarkOutOfList = "Bookmark out of List";
constexpr const char* kMsgListIndexError = "Der Index der Liste \xFC" "berschreitet das Maximum (%d)";
constexpr const char* kMsgListCapacityError = "Die Kapazit\xE4t der Liste ist ersch\xF6pft (%d)";
constexpr const char* kMsgListCountError = "Zu viele Eintr\xE4ge in der Liste (%d)";
constexpr const char* kMsgUnknownFieldType = "Feld '%s' ist von einem unbekannten Typ";
constexpr const char* kMsgDataSetClosed = "Operation bei geschlossener Datenmenge nicht m\xF6glich";
constexpr const char* kMsgDataSetOpen = "Operation bei ge\xF6" "ffneter Datenmenge nicht m\xF6glich";
constexpr const char* kMsgNotBlobField = "Feld '%s' ist kein Blob-Feld";
constexpr const char* kMsgBlobStreamReadOnly = "Blob-Stream ist nur zum Lesen ge\xF6" "ffnet";
constexpr const char* kMsgInvalidBoolean = "'%s' ist kein g\xFCltiger boolescher Wert";
constexpr const char* kMsgRecordTooLarge = "Datensatz zu gro\xDF";

// Base of every failure of the in-memory table.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A content stream that cannot be read; the message names the reason and the stream position.
class EReadError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// `pattern` with its one "%s" or "%d" replaced by `argument`.
std::string FormatDatasetMessage(const char* pattern, std::string_view argument);
std::string FormatDatasetMessage(const char* pattern, long long argument);

}  // namespace zr
