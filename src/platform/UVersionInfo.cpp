/*
 * Answers the program's version text. On Windows it comes from the version resource of the running
 * module. Elsewhere it comes from ZR_VERSION_TEXT set at build time, which is empty when the build
 * does not define it.
 */
#include "UVersionInfo.h"

#ifdef _WIN32
#include "text/UCodePage.h"

#include <windows.h>

#include <cstdio>
#include <vector>
#endif

#ifndef ZR_VERSION_TEXT
#define ZR_VERSION_TEXT ""
#endif

namespace zr {
namespace {

constexpr const char* kVersionUnknown = "Unkwon";

}  // namespace

#ifdef _WIN32

std::string ExecutableFileVersion() {
    wchar_t path[32768] = {};
    if (GetModuleFileNameW(nullptr, path, 32767) == 0) return kVersionUnknown;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return kVersionUnknown;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data())) return kVersionUnknown;
    wchar_t block[64] = L"\\StringFileInfo\\040904B0\\FileVersion";
    void* translation = nullptr;
    UINT translationLength = 0;
    // Each translation entry holds two WORDs, language then code page, so at least 4 bytes must be
    // there. The first pair, printed as eight hex digits, names the string table.
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &translation, &translationLength) &&
        translationLength >= 4) {
        const WORD* pair = static_cast<const WORD*>(translation);
        swprintf(block, 64, L"\\StringFileInfo\\%04X%04X\\FileVersion", pair[0], pair[1]);
    }
    void* text = nullptr;
    UINT textLength = 0;
    // A missing or empty FileVersion text answers an empty string, unlike a missing resource.
    if (!VerQueryValueW(data.data(), block, &text, &textLength) || textLength == 0) return {};
    std::u16string wide;
    // Copies up to the terminating zero. wchar_t is 16 bits on Windows, so each unit carries over
    // unchanged.
    for (const wchar_t* c = static_cast<const wchar_t*>(text); *c != L'\0'; ++c) wide += static_cast<char16_t>(*c);
    return Utf16ToCp1252(wide);
}

#else

std::string ExecutableFileVersion() {
    std::string version = ZR_VERSION_TEXT;
    // An empty compiled-in version answers the same text as Windows does without a readable
    // version resource.
    return version.empty() ? std::string(kVersionUnknown) : version;
}

#endif

}  // namespace zr
