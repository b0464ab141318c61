/*
 * Gathers byte-wise text helpers: shortening, case-blind replacing, splitting and joining at
 * separators or line breaks, Delphi-style trimming, reading a locale number, and two escapings.
 * Every function takes std::string_view input and returns a new string, except the Trim family.
 * Their results are views into the caller's text and live only as long as that text.
 * ReadLocalNumber is the only one that reads the global FormatSettings().
 */
#include "UTextUtils.h"

#include "UCodePage.h"
#include "UFormatSettings.h"
#include "UTextConvert.h"

namespace zr {

// With n below 2 the kept prefix is empty, so the result is just ".."; for example "Rechnung" with
// n = 6 gives "Rech..".
std::string ShortenText(std::string_view text, size_t n) {
    if (text.size() <= n) return std::string(text);
    std::string out(text.substr(0, n >= 2 ? n - 2 : 0));
    out += "..";
    return out;
}

// An empty `from` would match at every position without advancing, so the text is returned as it
// is.
std::string ReplaceTextIgnoreCase(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    const std::string upperText = UpperCase(text);
    const std::string upperFrom = UpperCase(from);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        // The search runs in the upper-cased copies, while the pieces are cut from the original at
        // the same offsets, so untouched text keeps its own letter case. The search resumes after
        // each match, so replaced text is never searched again.
        size_t hit = upperText.find(upperFrom, pos);
        if (hit == std::string::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator returns the whole text as one piece, since searching for it would never
    // advance.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(separator, pos);
        if (hit == std::string_view::npos) break;
        pieces.emplace_back(text.substr(pos, hit - pos));
        // Matches do not overlap: splitting "aaa" at "aa" gives "" and "a".
        pos = hit + separator.size();
    }
    pieces.emplace_back(text.substr(pos));
    return pieces;
}

double ReadLocalNumber(std::string_view text) {
    const TFormatSettings& settings = FormatSettings();
    // Only the text's very first character can make it negative, and a text of blanks is no number:
    // " -12,50" is 12.5, as the amounts in the host's grid cells have always been read.
    const bool negative = !Trim(text).empty() && text.front() == '-';
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        // Everything but digits and the decimal separator is dropped, thousands separators and the
        // sign included. With a comma as decimal separator, "1.234,50 EUR" keeps "1234,50" and
        // reads 1234.5.
        if ((c >= '0' && c <= '9') || c == settings.DecimalSeparator) kept += c;
    }
    double value = 0;
    // A text that TryStrToFloat refuses reads as 0. A zero result returns plain 0, so a leading
    // minus never yields -0.0.
    if (!TryStrToFloat(kept, value, settings) || value == 0) return 0;
    return negative ? -value : value;
}

std::string_view TrimLeft(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
    return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 0x20) --n;
    return text.substr(0, n);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string JoinLines(const std::vector<std::string>& lines) {
    size_t size = 0;
    // Two bytes per line for CR LF make the reserved size exact.
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    // An empty list gives an empty text, and a list with one empty line gives just CR LF.
    return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            ++i;
            // A CR directly followed by LF ends one line, not two, while LF CR is two breaks:
            // "a\n\rb" gives "a", "", "b".
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Only a non-empty remainder becomes a line, so "a\r\n" gives one line and an empty text gives
    // none.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string HtmlEscaped(std::string_view text) {
    std::string html;
    html.reserve(text.size());
    for (char c : text) {
        // Each byte is replaced on its own, so an existing "&amp;" becomes "&amp;amp;".
        switch (c) {
            case '&': html += "&amp;"; break;
            case '<': html += "&lt;"; break;
            case '>': html += "&gt;"; break;
            case '"': html += "&quot;"; break;
            case '\'': html += "&#39;"; break;
            default: html += c;
        }
    }
    return html;
}

std::string EscapePercentCodes(std::string_view text) {
    std::string out;
    // The extra eighth is headroom for escapes, each of which doubles one byte.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            // Doubling every '%' keeps the codes unambiguous, so UnescapePercentCodes gets the
            // exact bytes back: "50%\r\n" becomes "50%%%c%n" and back.
            case '%': out += "%%"; break;
            case '\0': out += "%0"; break;
            case '\r': out += "%c"; break;
            case '\n': out += "%n"; break;
            default: out += c;
        }
    }
    return out;
}

std::string UnescapePercentCodes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '%' as the last byte has no code after it and is copied as it is.
        if (c != '%' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text[i + 1]) {
            case '%': out += '%'; break;
            case '0': out += '\0'; break;
            case 'c': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: out += c; continue;  // not an escape: the next character is read on its own
        }
        // Skips the code character that the switch has consumed.
        ++i;
    }
    return out;
}

}  // namespace zr
