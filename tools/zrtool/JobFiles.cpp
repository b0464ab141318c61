#include "JobFiles.h"

#include "calc/UComponentStream.h"
#include "data/files/UFileNames.h"
#include "data/json/UBLJSONObject.h"
#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <stdexcept>

namespace zrtool {

void LoadJobFile(zr::TBLJSONObject& job, const std::string& file) {
    try {
        job.Load(file, false, true);
    } catch (const std::exception&) {
        // an invalid job is reported below
    }
    if (!job.IsValid()) throw std::runtime_error("Auftragsdokument nicht lesbar: " + file);
}

std::string DatabasePath(const std::string& given) {
    zr::TIPCResult outcome;
    std::string path = given.empty() ? zr::ReadIPCValueSync("DBPATH", false, {}, &outcome) : given;
    if (outcome.NoAnswer) throw std::runtime_error(zr::kMsgHostNoAnswer);
    if (path.empty()) throw std::runtime_error("Datenbank fehlt.");
    return zr::EnsureTrailingBackslash(path);
}

// Reads both forms the host writes: a component stream whose "AddInfoLines" collection items carry
// "ORG_ID", or CSV records whose first field is the kind and whose second is the ID ("Info1" and
// "Info2" records describe the list itself).
// TODO(shell): read through the window's TAddInfoLines once that module exists.
std::vector<int32_t> LinkedOrderIds(const std::string& infoLines) {
    std::vector<int32_t> ids;
    if (infoLines.rfind("TPF0", 0) == 0) {
        try {
            const zr::TStreamObject root = zr::ReadComponentStream(infoLines);
            if (const zr::TStreamProperty* lines = root.FindProperty("AddInfoLines"))
                for (const auto& item : lines->Value.Items)
                    for (const auto& p : item.Properties)
                        if (zr::SameText(p.Name, "ORG_ID") && p.Value.IsInteger()) ids.push_back(static_cast<int32_t>(p.Value.Int));
        } catch (const zr::EComponentStreamError&) {
            ids.clear();  // a value that cannot be read leaves the list empty
        }
    } else {
        for (const std::string& record : zr::SplitText(infoLines, "\r\n")) {
            if (zr::Trim(record).empty()) continue;
            std::vector<std::string> fields;
            std::string field;
            bool quoted = false;
            for (size_t i = 0; i <= record.size(); ++i) {
                char c = i < record.size() ? record[i] : ',';
                if (quoted) {
                    if (c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else if (c == '"') {
                        quoted = false;
                    } else {
                        field += c;
                    }
                } else if (c == '"') {
                    quoted = true;
                } else if (c == ',') {
                    fields.push_back(std::string(zr::Trim(field)));
                    field.clear();
                } else {
                    field += c;
                }
            }
            if (fields.empty() || fields[0] == "Info1" || fields[0] == "Info2") continue;
            int32_t id = 0;
            if (fields.size() < 2 || !zr::TryStrToInt(fields[1], id)) id = 0;
            ids.push_back(id);
        }
    }
    std::stable_sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace zrtool
