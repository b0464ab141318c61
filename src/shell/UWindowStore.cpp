#include "shell/UWindowStore.h"

#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UFastJSON.h"
#include "text/UTextUtils.h"

#include <exception>

namespace zr {

namespace {

const char* const kMetricsName = "Metrixs";

// A member's text; anything but a text (or a number, which reads as its text) counts as empty.
std::string MemberText(const TJsonObject& entry, const char* name) {
    const TJsonValue* value = entry.Find(name);
    if (value == nullptr || value->ObjectOrNull() != nullptr || value->ArrayOrNull() != nullptr) return {};
    return value->AsString();
}

// The history file, with a root object: a file whose root is anything else starts afresh.
void LoadHistoryFile(TFastJSON& history) {
    history.LoadFromFile(SearchHistoryFile(), true, false);
    if (history.StructType() != TJsonStructType::jsObject) history.Clear();
}

}  // namespace

void LoadColumnLayout(TDataGrid& grid) {
    try {
        if (FileExistsEx(ColumnLayoutFile())) grid.LoadColumnLayout(ReadFileBytes(ColumnLayoutFile()));
    } catch (const std::exception&) {
        // A layout that cannot be read leaves the form's own.
    }
}

void SaveColumnLayout(const TDataGrid& grid) {
    try {
        ForceFolders(SettingsFolder());
        if (!MayReplaceUserFile(ColumnLayoutFile())) return;
        SaveStreamRetry(grid.SaveColumnLayout(), ColumnLayoutFile());
    } catch (const std::exception&) {
        // The next start shows the form's layout.
    }
}

TSearchHistory LoadSearchHistory(const std::string& addressId) {
    TSearchHistory result;
    try {
        TFastJSON file;
        LoadHistoryFile(file);
        TJsonValue& value = file.RootObject().Values(addressId);
        // A damaged entry reads as an empty one, and the file is written back with the address's entry
        // in order, as loading has always written it back.
        if (value.ObjectOrNull() == nullptr) value.SetIsEmpty(true);
        const TJsonObject& entry = value.AsObject();
        // "Text" holds the list, one item per line; "Items" the text the box showed.
        const std::string lines = MemberText(entry, "Text");
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find_first_of("\r\n", start);
            if (end == std::string::npos) end = lines.size();
            if (end > start) result.items.push_back(lines.substr(start, end - start));
            start = end + 1;
        }
        result.text = MemberText(entry, "Items");
        if (MayReplaceUserFile(SearchHistoryFile())) file.SaveToFile(SearchHistoryFile(), true);
    } catch (const std::exception&) {
        // The history is a convenience: the window opens with an empty one.
    }
    return result;
}

void SaveSearchHistory(const std::string& addressId, const TSearchHistory& history, const std::string& jobInfoTexts) {
    std::string lines;
    for (const std::string& item : history.items) lines += item + "\r\n";
    if (!jobInfoTexts.empty()) lines = ReplaceTextIgnoreCase(lines, jobInfoTexts, "");
    try {
        TFastJSON file;
        LoadHistoryFile(file);
        TJsonValue& value = file.RootObject().Values(addressId);
        // A damaged entry of this address is replaced by the one we save.
        if (value.ObjectOrNull() == nullptr) value.SetIsEmpty(true);
        TJsonObject& entry = value.AsObject();
        entry.Values("Text").SetAsString(Trim(lines));
        entry.Values("Items").SetAsString(history.text);
        if (MayReplaceUserFile(SearchHistoryFile())) file.SaveToFile(SearchHistoryFile(), true);
    } catch (const std::exception&) {
        // The history is a convenience: losing one save must not keep the window from closing.
    }
}

TWindowInfo RestoreWindowPlacement(const TWindowInfo& window, const TDesktopInfo& desktop) {
    return RestoreWindowMetrics(window, desktop, SettingsFolder(), kMetricsName, kPlaceCentre, -1).window;
}

void SaveWindowPlacement(const TWindowInfo& window, const TDesktopInfo& desktop) {
    SaveWindowMetrics(window, desktop, SettingsFolder(), kMetricsName, -1, false);
}

}  // namespace zr
