// Messages on the terminal. The program's texts are Windows-1252; a terminal that speaks UTF-8 shows them
// only when they are converted. Data that a command prints as its result (JSON, dumps, HTML) is written as
// it is and never goes through here.
#pragma once

#include <string>
#include <string_view>

namespace zr {

// Whether the terminal's character set is UTF-8: the LC_ALL / LC_CTYPE / LANG locale on POSIX, the
// console's output code page on Windows. Read once.
bool ConsoleIsUtf8();
// A Windows-1252 message in the terminal's character set.
std::string ForConsole(std::string_view message);
// Writes a Windows-1252 message and a line break to standard error, in the terminal's character set.
void PrintConsoleError(std::string_view message);

}  // namespace zr
