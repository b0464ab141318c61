#include "shell/USettingsStore.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "platform/UPlatformFiles.h"
#include "shell/UIniDocument.h"
#include "text/UTextUtils.h"

#include <charconv>
#include <mutex>
#include <optional>

namespace zr {
namespace {

std::mutex folderLock;
std::optional<std::string> settingsFolder;

// The file as it is on disk: empty for a missing file, nothing when it exists but cannot be read.
std::optional<std::string> LoadSettingsBytes(const std::string& file) {
    try {
        if (!FileExistsEx(file)) return std::string();
        return ReadFileBytes(file);
    } catch (...) {
        return std::nullopt;
    }
}

// The key's decoded value, or nothing; `readable` tells whether the file could be looked at at all.
std::optional<std::string> ReadSettingValue(std::string_view key, const std::string& folder, bool& readable) {
    readable = false;
    if (!IsUsableIniKey(key)) return std::nullopt;
    std::string file = SettingsFile(folder);
    if (file.empty()) return std::nullopt;
    std::optional<std::string> bytes = LoadSettingsBytes(file);
    if (!bytes) return std::nullopt;
    readable = true;
    std::optional<std::string> raw = TIniDocument(*bytes).Value(kSettingsSection, key);
    if (!raw) return std::nullopt;
    return DecodeIniValue(*raw);
}

void WriteSettingValue(std::string_view key, std::string_view rawValue, const std::string& folder) {
    if (!IsUsableIniKey(key)) return;
    try {
        std::string file = SettingsFile(folder);
        if (file.empty()) return;
        // Whatever cannot be read cannot be kept: better no new value than the user's other settings lost.
        std::optional<std::string> bytes = LoadSettingsBytes(file);
        if (!bytes) return;
        TIniDocument document(*bytes);
        std::optional<std::string> old = document.Value(kSettingsSection, key);
        if (old && *old == rawValue) return;
        if (!document.SetValue(kSettingsSection, key, rawValue)) return;
        if (!MayReplaceUserFile(file)) return;
        SaveStreamRetry(document.Bytes(), file);
    } catch (...) {
        // A setting that cannot be saved is not worth interrupting the user's work for.
    }
}

template <typename T, typename Parse, typename Format>
T ReadSetting(std::string_view key, const T& defaultValue, bool writeBack, const std::string& folder, Parse parse,
              Format format) {
    bool readable = false;
    std::optional<std::string> value = ReadSettingValue(key, folder, readable);
    T result = defaultValue;
    if (value && parse(*value, result)) return result;
    result = defaultValue;
    if (writeBack && readable) WriteSettingValue(key, format(result), folder);
    return result;
}

// Decimal with an optional sign, nothing else: "12abc" or "1.5" are no numbers.
bool ParseIntSetting(std::string_view value, int64_t& result) {
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
        if (value.empty() || value.front() < '0' || value.front() > '9') return false;
    }
    int64_t parsed = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error != std::errc() || end != value.data() + value.size()) return false;
    result = parsed;
    return true;
}

std::string FormatInt(int64_t value) { return std::to_string(value); }
std::string FormatBool(bool value) { return value ? "1" : "0"; }

}  // namespace

void SetSettingsFolder(const std::string& folder) {
    std::string programFolder;
    try {
        programFolder = ProgramFolder();
    } catch (...) {
        // Without a program folder there is nothing to copy from.
    }
    SetSettingsFolder(folder, programFolder);
}

void SetSettingsFolder(const std::string& folder, const std::string& shippedFolder) {
    std::string target = EnsureTrailingBackslash(folder);
    std::lock_guard<std::mutex> lock(folderLock);
    if (target.empty()) {
        settingsFolder.reset();
        return;
    }
    if (settingsFolder && *settingsFolder == target) return;
    try {
        std::string file = target + std::string(kSettingsFileName);
        if (!shippedFolder.empty() && !FileExistsEx(file)) {
            std::string shipped = EnsureTrailingBackslash(shippedFolder) + std::string(kSettingsFileName);
            if (FileExistsEx(shipped)) CopyFileRetry(shipped, file);
        }
    } catch (...) {
        // The copy only saves the user from setting things up again; without it the defaults apply.
    }
    settingsFolder = target;
}

std::string SettingsFolderInUse() {
    std::lock_guard<std::mutex> lock(folderLock);
    if (settingsFolder) return *settingsFolder;
    try {
        return ProgramFolder();
    } catch (...) {
        return {};
    }
}

std::string SettingsFile(const std::string& folder) {
    std::string base = folder.empty() ? SettingsFolderInUse() : EnsureTrailingBackslash(folder);
    // Without a folder the name alone would land in whatever folder the process happens to run in.
    if (base.empty()) return {};
    return base + std::string(kSettingsFileName);
}

bool ReadBoolSetting(std::string_view key, bool defaultValue, bool writeBack, const std::string& folder) {
    auto parse = [](std::string_view value, bool& result) {
        int64_t number = 0;
        if (!ParseIntSetting(value, number)) return false;
        result = number != 0;
        return true;
    };
    return ReadSetting<bool>(key, defaultValue, writeBack, folder, parse, FormatBool);
}

int64_t ReadIntSetting(std::string_view key, int64_t defaultValue, bool writeBack, const std::string& folder) {
    return ReadSetting<int64_t>(key, defaultValue, writeBack, folder, ParseIntSetting, FormatInt);
}

std::string ReadTextSetting(std::string_view key, std::string_view defaultValue, bool writeBack,
                            const std::string& folder) {
    auto parse = [](std::string_view value, std::string& result) {
        result = value;
        return true;
    };
    auto format = [](const std::string& value) { return QuoteIniText(value); };
    return ReadSetting<std::string>(key, std::string(defaultValue), writeBack, folder, parse, format);
}

void WriteBoolSetting(std::string_view key, bool value, const std::string& folder) {
    WriteSettingValue(key, FormatBool(value), folder);
}

void WriteIntSetting(std::string_view key, int64_t value, const std::string& folder) {
    WriteSettingValue(key, FormatInt(value), folder);
}

void WriteTextSetting(std::string_view key, std::string_view value, const std::string& folder) {
    WriteSettingValue(key, QuoteIniText(value), folder);
}

}  // namespace zr
