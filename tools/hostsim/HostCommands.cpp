#include "HostCommands.h"

#include "data/files/UFileNames.h"
#include "data/files/UFolders.h"
#include "data/json/UFastJSON.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostPath.h"
#include "OrderBlobs.h"
#include "OrderDocuments.h"
#include "platform/UPlatformFiles.h"
#include "platform/UProcessInfo.h"
#include "QueryResult.h"
#include "text/UCodePage.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace hostsim {
namespace {

// Always returns at least one part. For example, "a\b\b" gives "a", "" and "", and empty text
// gives a single empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Files named by a client are written only inside the temporary root, never through a symbolic link,
// and a query result file never replaces an existing file.
bool InsideTempRoot(const std::string& folder) {
    std::string root = zr::TempRootFolder();
    std::string expanded = zr::ExpandUNCFileName(zr::EnsureTrailingBackslash(folder));
    return expanded.rfind(root, 0) == 0;
}

void WriteClientFile(const std::string& path, const std::string& bytes, bool exclusive) {
    // With `exclusive`, O_EXCL makes open fail if the file already exists. Otherwise an existing
    // file is truncated. Mode 0600 applies only to newly created files.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    int fd = open(zr::ToNativePath(path).c_str(), flags, 0600);
    if (fd < 0) throw THostError("Datei " + zr::Cp1252ToUtf8(path) + " kann nicht erstellt werden");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried. Any other error, or a write of zero bytes, closes the
        // file and throws.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            close(fd);
            throw THostError("Datei " + zr::Cp1252ToUtf8(path) + " kann nicht geschrieben werden");
        }
        done += static_cast<size_t>(written);
    }
    close(fd);
}

bool AllDigits(const std::string& text) {
    // At most 18 digits, so the largest accepted value, 999999999999999999, stays below the
    // int64_t maximum that atoll must hold.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string SuccessAnswer(bool succeeded, const std::string& error) {
    zr::TJsonObject answer;
    answer.AddMember("Succeded", succeeded);
    answer.AddMember("Error", error);
    return answer.ToText(false);
}

THostCommands::THostCommands(const THostOptions& options, THostDatabase& db, TRequestLog& log)
    : options_(options), db_(db), log_(log) {
    // An orderId of 0 is resolved once here, so every later command works on the same order even
    // if new orders are added.
    if (options_.orderId == 0) options_.orderId = LastOrderId(db_);
}

std::string THostCommands::Answer(const std::string& command, int index, bool sync, const std::string& data) {
    std::string answer;
    try {
        answer = Dispatch(command, data);
    } catch (const std::exception& e) {
        // The host answers with its error text; the database's messages are UTF-8.
        answer = zr::Utf8ToCp1252(e.what());
    }
    // Logging happens after the catch, so failed requests are logged with their error text too.
    log_.Append(command, index, sync, data, answer);
    return answer;
}

std::string THostCommands::Dispatch(const std::string& command, const std::string& data) {
    if (command == zr::kCmdServerProcess)
        return options_.serverName + zr::kServerProcessSeparator + std::to_string(zr::CurrentProcessId());
    if (command == zr::kCmdDBPath) return options_.dbPath;
    if (command == zr::kCmdVersion) return options_.version;
    if (command == zr::kCmdCanPostJson) return options_.canPostJson;
    if (command == zr::kCmdMetrics) return options_.metrics;
    if (command == zr::kCmdAnyQuery) return AnyQuery(data);
    if (command == zr::kCmdGetJson) return GetJson();
    if (command == zr::kCmdGetJson2) return GetJson2(data);
    if (command == zr::kCmdPartPayments) return PartPayments(data);
    if (command == zr::kCmdPrintName) return PrintName(data);
    // GOTOORDER: the host would open the order; the log is all there is to see of it here.
    return {};
}

// DATA: database folder, SQL, format ("vds") and result file, separated by backspaces.
std::string THostCommands::AnyQuery(const std::string& data) {
    std::vector<std::string> fields = Split(data, '\b');
    // A backspace inside any field would change the count and fail this check.
    if (fields.size() != 4) return "ANYQUERY erwartet vier Felder";
    if (fields[2] != "vds") return "Unbekanntes Ergebnisformat: " + fields[2];
    const std::string& resultFile = fields[3];
    // The result file must lie directly in the temporary root, not in a subfolder of it. Together
    // with O_EXCL, this means the query can only add a new file there.
    if (resultFile.empty() || !InsideTempRoot(zr::ExtractFilePath(resultFile)) ||
        zr::ExtractFilePath(resultFile) != zr::TempRootFolder())
        return "Ergebnisdatei au\xDF" "erhalb des tempor\xE4ren Ordners: " + resultFile;
    TQueryResult result = RunAnyQuery(db_.File(), fields[1]);
    WriteClientFile(resultFile, result.content, true);
    return result.structureText;
}

std::string THostCommands::GetJson() {
    // The file is created exclusively. If a file with that name already exists, the throw becomes
    // the answer text through Answer.
    std::string file = zr::TempRootFolder() + "job" + zr::NewTempNumber() + ".json";
    WriteClientFile(file, OrderDocumentText(db_, options_.orderId), true);
    return file;
}

// DATA: {"Query", "JSONFileRoot", "SuccededFile", "DBPath", "Items": [{"ID", ...}]}. Writes one order
// document per known ID into JSONFileRoot and answers the items with "Succeded" and "AbsoluteFile" set.
std::string THostCommands::GetJson2(const std::string& data) {
    zr::TFastJSON request;
    request.Parse(data);
    // Other request keys such as "Query", "SuccededFile" and "DBPath" are not read. The answer
    // carries only "Items".
    std::string folder = zr::EnsureTrailingBackslash(request.Values("JSONFileRoot").AsString());
    if (!InsideTempRoot(folder)) return "Zielordner au\xDF" "erhalb des tempor\xE4ren Ordners: " + folder;
    zr::TFastJSON answer;
    zr::TJsonArray& items = answer.Values("Items").AsArray();
    zr::TJsonArray& requested = request.Values("Items").AsArray();
    for (int i = 0; i < requested.Count(); ++i) {
        std::string id = requested.Elements(i).AsObject().Values("ID").AsString();
        zr::TJsonObject& item = items.AddValue().AsObject();
        item.AddMember("ID", id);
        std::string file;
        // An ID with a non-digit, or one whose document or file fails with THostError, is answered
        // with "Succeded" false and an empty "AbsoluteFile". The loop then goes on with the next
        // item.
        if (AllDigits(id)) {
            try {
                std::string document = OrderDocumentText(db_, std::atoll(id.c_str()));
                file = folder + id + ".json";
                // Not exclusive: asking for the same ID again overwrites its earlier file.
                WriteClientFile(file, document, false);
            } catch (const THostError&) {
                file.clear();
            }
        }
        item.AddMember("Succeded", !file.empty());
        item.AddMember("AbsoluteFile", file);
    }
    return answer.ToText(false);
}

// DATA: {"LUID", "Text", "Brutto" (number), "Netto" (text with the local decimal separator)}. The host
// books the amounts as the Akonto entry of the order being edited.
std::string THostCommands::PartPayments(const std::string& data) {
    zr::TFastJSON request;
    try {
        request.Parse(data);
    } catch (const std::exception&) {
        return SuccessAnswer(false, "Ung\xFCltige Daten");
    }
    if (options_.canPostJson != "1") return SuccessAnswer(false, "Der Auftrag steht nicht auf \"Bearbeiten\"");
    std::string luid = request.Values("LUID").AsString();
    double gross = request.Values("Brutto").AsNumber();
    std::string netText = request.Values("Netto").AsString();
    // Only the decimal comma is mapped, so "1234,56" becomes 1234.56.
    for (char& c : netText)
        if (c == ',') c = '.';
    double net = std::atof(netText.c_str());
    std::lock_guard<std::mutex> guard(db_.WriteLock());
    TStatement order(db_.Handle(), "SELECT LUID FROM Auftraege WHERE ID=?");
    order.Bind(1, options_.orderId);
    // The request's LUID is compared with the order's LUID after converting that to Windows-1252
    // and sanitising it. An empty LUID is refused even if it would match.
    if (!order.Step() || zr::SanitizeKey(zr::Utf8ToCp1252(order.Text(0))) != luid || luid.empty())
        return SuccessAnswer(false, "Auftrag " + luid + " wird nicht bearbeitet");
    // The amount update and the blob refresh share one transaction, so the stored blobs never
    // disagree with the Akonto columns. On any exception the transaction is rolled back and the
    // error is rethrown, and Answer turns it into the answer text.
    db_.Execute("BEGIN IMMEDIATE");
    try {
        TStatement update(db_.Handle(), "UPDATE Auftraege SET Akonto_Used=1, Akonto_Brutto=?, Akonto_Netto=? WHERE ID=?");
        update.Bind(1, gross).Bind(2, net).Bind(3, options_.orderId);
        update.Step();
        RefreshOrderBlobs(db_, options_.orderId);
        db_.Execute("COMMIT");
    } catch (...) {
        db_.Execute("ROLLBACK");
        throw;
    }
    return SuccessAnswer(true, "");
}

std::string THostCommands::PrintName(const std::string& data) {
    if (options_.canPostJson != "1") return SuccessAnswer(false, "Der Auftrag steht nicht auf \"Bearbeiten\"");
    std::lock_guard<std::mutex> guard(db_.WriteLock());
    TStatement update(db_.Handle(), "UPDATE Auftraege SET PrintName=? WHERE ID=?");
    // The name arrives in Windows-1252 and is stored as UTF-8. Unlike PARTPAYMENTS, no LUID check
    // or transaction is involved.
    update.Bind(1, zr::Cp1252ToUtf8(data)).Bind(2, options_.orderId);
    update.Step();
    return SuccessAnswer(true, "");
}

}  // namespace hostsim
