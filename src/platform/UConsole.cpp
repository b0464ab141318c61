/*
 * Decides once whether the terminal expects UTF-8, and converts Windows-1252 messages only in that
 * case.
 */
#include "UConsole.h"

#include "text/UCodePage.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace zr {
namespace {

bool ReadConsoleIsUtf8() {
#ifdef _WIN32
    return GetConsoleOutputCP() == CP_UTF8;
#else
    // The locale the user chose, read without changing the process's own (C) locale.
    const char* name = "C";
    // The first non-empty variable wins, in the POSIX precedence order. When none is set, the C
    // locale is used.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    locale_t locale = newlocale(LC_CTYPE_MASK, name, nullptr);
    // An unknown locale name makes newlocale fail, which counts as not UTF-8.
    if (locale == nullptr) return false;
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
    freelocale(locale);
    return utf8;
#endif
}

}  // namespace

bool ConsoleIsUtf8() {
    // The static is set on the first call, with thread-safe initialisation, and is never checked
    // again.
    static const bool utf8 = ReadConsoleIsUtf8();
    return utf8;
}

std::string ForConsole(std::string_view message) {
    return ConsoleIsUtf8() ? Cp1252ToUtf8(message) : std::string(message);
}

void PrintConsoleError(std::string_view message) {
    // The message and the line break go out in one write and are flushed at once.
    const std::string line = ForConsole(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace zr
