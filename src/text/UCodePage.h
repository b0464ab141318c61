// Windows-1252 texts: conversion to and from UTF-8 and UTF-16LE, and the code page's letter case.
// Texts inside zr are std::string holding Windows-1252 bytes; other encodings exist only at the edges.
#pragma once

#include <string>
#include <string_view>

namespace zr {

// Every byte maps to one code point (0x80 is U+20AC); the five undefined bytes 0x81 0x8D 0x8F 0x90 0x9D
// map to U+0081... so that they round-trip.
std::u16string Cp1252ToUtf16(std::string_view text);
std::string Cp1252ToUtf8(std::string_view text);
// Code points without a Windows-1252 byte become '?'. Invalid UTF-8 sequences become '?' byte by byte.
std::string Utf16ToCp1252(std::u16string_view text);
std::string Utf8ToCp1252(std::string_view text);

// Appends the UTF-8 bytes of one code point (one to four); a surrogate or a value past U+10FFFF is no
// character and appends U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 bytes (without byte-order mark) <-> UTF-8, for files that come in either: lossless for valid
// text; a lone surrogate or a byte that is no UTF-8 becomes U+FFFD.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian);
std::string Utf8ToUtf16Bytes(std::string_view text, bool bigEndian);

// UTF-16LE bytes (as on the pipe) <-> Windows-1252.
std::string Cp1252ToUtf16LeBytes(std::string_view text);
std::string Utf16LeBytesToCp1252(std::string_view bytes);  // an odd trailing byte is ignored

// The Windows-1252 letter case mapping ("ä" <-> "Ä", "š" <-> "Š", "ÿ" <-> "Ÿ"); other bytes stay.
char UpperCaseChar(char c);
char LowerCaseChar(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Only A-Z / a-z, as Delphi's UpperCase/SameText without locale.
char AsciiUpperChar(char c);

// Comparisons ignoring letter case with the Windows-1252 mapping.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);  // <0, 0, >0
// Comparison ignoring only the case of A-Z.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace zr
