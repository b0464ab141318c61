// The user's settings that outlive a run: "UserMode.INI", section "MODE", in the settings folder.
// Nothing is cached: every read opens the file, every write replaces it at once (written beside and
// renamed, creating the folder), so several windows and processes always see the values on disk.
// Errors are never raised: a read that fails gives the default, a write that fails leaves the file as it
// was. Keys compare ignoring the case of A-Z; an empty key reads the default and writes nothing. Texts
// and keys are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

// The section that holds every key.
inline constexpr std::string_view kSettingsSection = "MODE";
// The settings file's name in its folder.
inline constexpr std::string_view kSettingsFileName = "UserMode.INI";

// Makes `folder` the settings folder. When it differs from the current one and holds no "UserMode.INI"
// while the program folder does, that file is copied there first (a failed copy is ignored). An empty
// folder goes back to the program folder.
void SetSettingsFolder(const std::string& folder);
// The settings folder, with its trailing separator; the program folder until one is set.
std::string SettingsFolderInUse();
// The settings file of `folder`, or of the settings folder when `folder` is empty.
std::string SettingsFile(const std::string& folder = {});

// Each read gives the key's value, or the default when the key is missing or its value unreadable. With
// `writeBack`, a default used that way is written to the file, so that afterwards it holds the key with
// its effective value (a value read from the file is left as it stands). A file that exists but cannot be
// read is never written back over. `folder` empty: the settings folder.
// Booleans: any integer, non-zero meaning true.
bool ReadBoolSetting(std::string_view key, bool defaultValue, bool writeBack = false, const std::string& folder = {});
// Integers: decimal with an optional sign.
int64_t ReadIntSetting(std::string_view key, int64_t defaultValue, bool writeBack = false, const std::string& folder = {});
// Texts: quoted or not; a key present with an empty value reads as the empty text.
std::string ReadTextSetting(std::string_view key, std::string_view defaultValue, bool writeBack = false,
                            const std::string& folder = {});

// Booleans are written 1 or 0, integers in decimal, texts in double quotes with inner quotes doubled (a
// line break in a text becomes a blank, as an INI line cannot hold one). A read-only, locked or unreadable
// file is left alone.
void WriteBoolSetting(std::string_view key, bool value, const std::string& folder = {});
void WriteIntSetting(std::string_view key, int64_t value, const std::string& folder = {});
void WriteTextSetting(std::string_view key, std::string_view value, const std::string& folder = {});

// The value parsers the reads use, on a value as DecodeIniValue gives it; nothing when unreadable.
bool ParseIntSetting(std::string_view value, int64_t& result);

}  // namespace zr
