// Path texts: folder and file parts, trailing separators in the host's and this platform's style, and the
// names zr makes up for keys and work files. Pure text work apart from the GUID behind NewTempNumber.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

// The two ways of ending a folder path: the host's (backslash, drive letters) and this platform's.
enum class TPathStyle { Windows, Posix };
// Empty stays empty; a path ending in the separator (or, Windows style, a colon) stays; a Windows-style
// single letter A-Z gets ":\"; anything else gets the separator.
std::string EnsureTrailingDelimiter(std::string_view path, TPathStyle style);
// EnsureTrailingDelimiter in this platform's style.
std::string EnsureTrailingBackslash(std::string_view path);
// The folder part of a path including its final separator ("" when there is none).
std::string ExtractFilePath(std::string_view path);
// The part after the last separator.
std::string ExtractFileName(std::string_view path);

// Removes every character 0 to 31, every blank and every one of \ ? | > < : / * " and trims the rest.
std::string SanitizeKey(std::string_view text);
// The one maker of a file or folder name from a key of the host (job folder, notes folder, job lock): the
// SanitizeKey text without trailing points (Windows drops them, and "." and ".." go with them), cut to at
// most 100 bytes with a hash of the whole key at its end; "_" when nothing is left. Never ".", ".." or a
// path.
std::string FileNameKey(std::string_view text);
// Whether `name` is already a file-name key (FileNameKey leaves it as it is and it is not empty).
bool IsFileNameKey(std::string_view name);
// The ELF hash of the 36 characters inside a fresh GUID's braces, in decimal.
std::string NewTempNumber();
// ELF hash (h = h*16 + byte, folding the top four bits back in) of `bytes`.
uint32_t ElfHash(std::string_view bytes);

}  // namespace zr
