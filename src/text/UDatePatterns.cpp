#include "UDatePatterns.h"

#include <algorithm>

namespace zr {

namespace {

// Letters that FormatDateTime reads as specifiers (in either case).
bool IsPatternLetter(char c) { return std::string_view("dmyhnsztacDMYHNSZTAC").find(c) != std::string_view::npos; }

// One character of the system pattern's literal text, quoted where the program would read it otherwise.
void AppendLiteralChar(std::string& out, char c) {
    if (c == '"') {
        out += "'\"'";
    } else if (c == '\'' || IsPatternLetter(c)) {
        out += '"';
        out += c;
        out += '"';
    } else {
        out += c;
    }
}

// Text the system pattern quotes: kept literal as a whole (a double quote inside in single quotes).
void AppendQuotedText(std::string& out, std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t quote = text.find('"', start);
        const std::string_view run = text.substr(start, quote == std::string_view::npos ? quote : quote - start);
        if (!run.empty()) {
            out += '"';
            out += run;
            out += '"';
        }
        if (quote == std::string_view::npos) break;
        out += "'\"'";
        start = quote + 1;
    }
}

}  // namespace

std::string StrftimeToPattern(std::string_view format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            AppendLiteralChar(out, c);
            continue;
        }
        char spec = format[++i];
        while ((spec == '-' || spec == '_' || spec == '0' || spec == 'E' || spec == 'O') && i + 1 < format.size()) {
            spec = format[++i];  // glibc flags and modifiers do not change what is shown here
        }
        switch (spec) {
            case 'd': out += "dd"; break;
            case 'e': out += "d"; break;
            case 'm': out += "mm"; break;
            case 'y': out += "yy"; break;
            case 'Y': out += "yyyy"; break;
            case 'b': case 'h': out += "mmm"; break;
            case 'B': out += "mmmm"; break;
            case 'a': out += "ddd"; break;
            case 'A': out += "dddd"; break;
            case 'H': out += "hh"; break;
            case 'k': out += "h"; break;
            case 'I': out += "hh"; break;
            case 'l': out += "h"; break;
            case 'M': out += "nn"; break;
            case 'S': out += "ss"; break;
            case 'p': case 'P': out += "ampm"; break;
            case 'T': out += "hh:nn:ss"; break;
            case 'R': out += "hh:nn"; break;
            case 'r': out += "hh:nn:ss ampm"; break;
            case 'D': out += "mm/dd/yy"; break;
            case 'F': out += "yyyy-mm-dd"; break;
            case '%': out += '%'; break;
            default: break;  // time zones, week numbers: nothing the program can show
        }
    }
    return out;
}

std::string WindowsPictureToPattern(std::string_view picture) {
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted literal text up to the next single quote; two single quotes stand for one, inside
            // quotes and outside.
            std::string text;
            ++i;
            if (i < picture.size() && picture[i] == '\'') {
                text = "'";
                ++i;
            } else {
                while (i < picture.size()) {
                    if (picture[i] == '\'') {
                        if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                            text += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += picture[i++];
                }
            }
            AppendQuotedText(out, text);
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        i += run;
        switch (c) {
            case 'd': out.append(std::min<size_t>(run, 4), 'd'); break;  // 5 d would be the short date
            case 'M': out.append(std::min<size_t>(run, 4), 'm'); break;
            case 'y': out += run <= 2 ? "yy" : "yyyy"; break;
            // 12- or 24-hour: the program takes that from an "ampm" in the same pattern, as Windows from "t".
            case 'h': case 'H': out += run >= 2 ? "hh" : "h"; break;
            case 'm': out += run >= 2 ? "nn" : "n"; break;
            case 's': out += run >= 2 ? "ss" : "s"; break;
            // "t" is the designator's first letter on Windows; the program's "a/p" would show fixed Latin
            // letters instead of the locale's designator, so both become the whole designator.
            case 't': out += "ampm"; break;
            case 'g': break;  // the era of the Gregorian calendar ("n. Chr.") is not shown
            default:
                for (size_t k = 0; k < run; ++k) AppendLiteralChar(out, c);
                break;
        }
    }
    return out;
}

char DateSeparatorOfPattern(std::string_view pattern, char fallback) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            const size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != ' ') return c;
    }
    return fallback;
}

std::string PatternWithoutSeconds(std::string_view timePattern) {
    std::string out(timePattern);
    for (const char* sec : {":ss", ":s"}) {
        size_t pos = out.find(sec);
        if (pos != std::string::npos) {
            out.erase(pos, std::string_view(sec).size());
            break;
        }
    }
    return out;
}

}  // namespace zr
