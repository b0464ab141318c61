// The document grammar written down literally, as the slow reference the parser is compared with:
// a container text is trimmed, split at every comma that is not nested (skipping strings, arrays and
// objects by rescanning them), each piece trimmed, an empty last piece dropped, members split again at
// colons, and every value's kind decided by its first and last characters. Recursive and quadratic on
// deep texts on purpose: it is meant to be obviously right, not fast. Shared by the tests and the fuzzer.
#pragma once

#include "data/json/UFastJSON.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr::jsonref {

// Declared ahead of Node because a Node keeps its members in a vector of Member.
struct Member;

// One struct serves every kind; only the fields that belong to its kind are set, and the others
// keep their defaults.
struct Node {
    char kind = 'N';  // N none, Z null, B boolean, S string, D number, O object, A array
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Member> members;
    std::vector<Node> elements;
};

struct Member {
    std::string first;  // name
    Node second;        // value
};

// Thrown through the reference parser; its message has the same form as the model's EJsonError
// text, so the two compare as strings.
struct Failure {
    std::string message;
};

// Every byte up to 0x20 counts as blank, control bytes included; the cast keeps bytes above 0x7F
// from turning negative and being taken for blanks.
inline bool Blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

inline std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && Blank(s[a])) ++a;
    while (b > a && Blank(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

// End (exclusive) of the nested part that opens at i; the end of the text when it does not close.
inline size_t Skip(std::string_view t, size_t i) {
    const size_t n = t.size();
    if (t[i] == '"') {
        size_t j = i + 1;
        while (j < n) {
            if (t[j] == '\\') {
                // A backslash skips the byte after it, so an escaped quote does not close the
                // string; j may step past n, which still ends the loop with n.
                j += 2;
            } else if (t[j] == '"') {
                return j + 1;
            } else {
                ++j;
            }
        }
        return n;
    }
    const char closer = t[i] == '[' ? ']' : '}';
    size_t j = i + 1;
    while (j < n) {
        const char d = t[j];
        if (d == closer) return j + 1;
        if (d == '"' || d == '[' || d == '{') {
            // A string or bracket inside is skipped whole, so its closers and quotes cannot end
            // the outer part.
            j = Skip(t, j);
        } else {
            ++j;
        }
    }
    return n;
}

// Splits at the separator only outside strings and brackets: "1,[2,3],x" gives "1", "[2,3]" and
// "x".
inline std::vector<std::string> Split(std::string_view t, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == separator) {
            pieces.push_back(Trim(t.substr(start, i - start)));
            start = ++i;
        } else if (c == '"' || c == '[' || c == '{') {
            i = Skip(t, i);
        } else {
            ++i;
        }
    }
    pieces.push_back(Trim(t.substr(start)));
    // Only an empty last piece is dropped: "1,2," gives two pieces, "1,,2" keeps its empty middle
    // piece, which fails later, and an empty text gives no pieces at all.
    if (pieces.back().empty()) pieces.pop_back();
    return pieces;
}

[[noreturn]] inline void Fail(const char* className, std::string_view member, std::string_view text) {
    // The quoted text is cut to its first 100 characters; shorter texts appear whole.
    throw Failure{std::string("<") + className + ">\"" + std::string(member) + "\" parse error: " +
                  std::string(text.substr(0, 100)) + " .."};
}

inline int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline std::string Unescape(std::string_view s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '\\') {
            out += s[i++];
            continue;
        }
        // A lone backslash at the end is dropped.
        if (i + 1 >= s.size()) break;
        const char c = s[i + 1];
        i += 2;
        if (c == 'b') out += '\b';
        else if (c == 'f') out += '\f';
        else if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 't') out += '\t';
        else if (c == 'u') {
            if (s.size() - i < 4) continue;
            int code = 0;
            for (int k = 0; k < 4; ++k) {
                const int d = Hex(s[i + k]);
                if (d < 0) throw Failure{"InvalidHexNumber"};
                code = code * 16 + d;
            }
            i += 4;
            out += static_cast<char>(code == 0x20AC ? 0x80 : code & 0xFF);
        } else {
            out += c;
        }
    }
    return out;
}

// Only a's upper-case ASCII letters are folded to lower case, so word must be written in lower
// case.
inline bool SameWord(std::string_view a, std::string_view word) {
    if (a.size() != word.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != word[i]) return false;
    }
    return true;
}

// Declared ahead because values and containers call each other.
inline void ParseContainer(const std::string& text, Node& node, const std::string& member);

// [+-]digits[.digits][(e|E)[+-]digits]
inline bool IsPlainDecimal(const std::string& text) {
    // Digits after the point may be missing, so "7." passes, while ".5" fails because a digit must
    // come first; an exponent needs at least one digit.
    size_t i = 0;
    const size_t n = text.size();
    auto digits = [&] {
        const size_t start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i > start;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
    if (i < n && text[i] == '.') {
        ++i;
        digits();
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == n;
}

// `text` is trimmed.
inline void ParseValue(const std::string& text, Node& node, const std::string& member) {
    // Kinds are decided by the first and last characters only, in this order; a single { or quote
    // fails, as n >= 2 rules it out.
    const size_t n = text.size();
    if (n >= 2 && text.front() == '{' && text.back() == '}') {
        node.kind = 'O';
        ParseContainer(text, node, member);
        return;
    }
    if (n >= 2 && text.front() == '[' && text.back() == ']') {
        node.kind = 'A';
        ParseContainer(text, node, member);
        return;
    }
    if (n >= 2 && text.front() == '"' && text.back() == '"') {
        node.kind = 'S';
        node.text = Unescape(std::string_view(text).substr(1, n - 2));
        return;
    }
    if (n >= 2 && SameWord(text, "null")) {
        node.kind = 'Z';
        return;
    }
    if (n >= 2 && (SameWord(text, "true") || SameWord(text, "false"))) {
        node.kind = 'B';
        node.boolean = SameWord(text, "true");
        return;
    }
    std::string local = text;
    for (char& c : local) {
        // The point is swapped for the start-up decimal mark so the locale reader, which expects
        // that mark, reads the number.
        if (c == '.') c = StartupFormatSettings().DecimalSeparator;
    }
    double number = 0;
    if (TryStrToFloat(local, number, StartupFormatSettings())) {
        node.kind = 'D';
        node.number = number;
        return;
    }
    // A decimal beyond the double range but within the model's extended one reads as the largest double.
    if (IsPlainDecimal(text)) {
        const long double wide = std::strtold(text.c_str(), nullptr);
        // isfinite keeps out texts too large even for long double; those fall through and fail.
        if (std::isfinite(wide) && std::fabs(wide) > std::numeric_limits<double>::max()) {
            node.kind = 'D';
            node.number = wide < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
            return;
        }
    }
    // The message names the nearest enclosing member, not the element itself.
    Fail("TJsonValue", member, text);
}

// A member piece of an object whose nearest enclosing member is `member`.
inline Member ParseMember(const std::string& piece, const std::string& member) {
    std::vector<std::string> parts = Split(piece, ':');
    // Exactly two parts are needed: "a":1:2 has three and fails, while in "a":1: the empty last
    // part is dropped, leaving two.
    if (parts.size() != 2) Fail("TJsonPair", member, piece);
    const std::string& name = parts[0];
    if (!(name.size() >= 2 && name.front() == '"' && name.back() == '"')) Fail("TJsonPair", member, piece);
    Member result;
    result.first = Unescape(std::string_view(name).substr(1, name.size() - 2));
    // The value gets this member's name, so a failure inside it names this member.
    ParseValue(parts[1], result.second, result.first);
    return result;
}

// `text` is trimmed and starts and ends with the node's brackets; children are appended as they parse.
inline void ParseContainer(const std::string& text, Node& node, const std::string& member) {
    // The caller has set node.kind before the call, and this is what decides below whether the
    // pieces are members or elements.
    const std::string inner = Trim(std::string_view(text).substr(1, text.size() - 2));
    for (const std::string& piece : Split(inner, ',')) {
        if (node.kind == 'O') {
            // A piece is appended only after it has parsed completely, so a failure leaves just
            // the earlier pieces in the node.
            node.members.push_back(ParseMember(piece, member));
        } else {
            Node element;
            ParseValue(piece, element, member);
            node.elements.push_back(std::move(element));
        }
    }
}

// A document: the root (kind N when the text is not in brackets) and the message of the failure ("" when
// the text parsed).
struct Result {
    Node root;
    std::string error;
};

inline Result ParseDocument(std::string_view text, bool lenient = false) {
    Result result;
    const std::string trimmed = Trim(text);
    const size_t n = trimmed.size();
    // The root kind depends only on the first and last characters of the trimmed text.
    const bool array = n >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
    const bool object = n >= 2 && trimmed.front() == '{' && trimmed.back() == '}';
    try {
        if (!array && !object) {
            if (!lenient) Fail("TFastJSON", "", trimmed);
            // In lenient mode a text outside brackets gives root kind N and an empty error.
            return result;
        }
        result.root.kind = array ? 'A' : 'O';
        ParseContainer(trimmed, result.root, "");
    } catch (const Failure& failure) {
        // The root keeps whatever children parsed before the failure, for comparison with the
        // model's partial document.
        result.error = failure.message;
    }
    return result;
}

// ---- A canonical dump, to compare a reference tree with a document of the model ----

inline void DumpBytes(std::string& out, std::string_view bytes) {
    // Printable ASCII other than the quote and % is written as it is; every other byte becomes %
    // and two hex digits, so any byte sequence dumps without ambiguity.
    static const char kHex[] = "0123456789abcdef";
    out += '\'';
    for (unsigned char b : bytes) {
        if (b >= 0x21 && b < 0x7F && b != '\'' && b != '%') {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    out += '\'';
}

inline void DumpNumber(std::string& out, double number) {
    char buffer[64];
    // %a writes the double in hexadecimal, exactly, so equal dumps mean equal bits, and -0 differs
    // from 0.
    std::snprintf(buffer, sizeof buffer, "%a", number);
    out += buffer;
}

inline void Dump(std::string& out, const Node& node) {
    // The kind letter comes first; N and Z have nothing after it.
    out += node.kind;
    switch (node.kind) {
        case 'B': out += node.boolean ? '1' : '0'; break;
        case 'S': DumpBytes(out, node.text); break;
        case 'D': DumpNumber(out, node.number); break;
        case 'O':
            out += '{';
            for (const auto& [name, value] : node.members) {
                DumpBytes(out, name);
                out += ':';
                Dump(out, value);
                // A comma follows each child, the last one included.
                out += ',';
            }
            out += '}';
            break;
        case 'A':
            out += '[';
            for (const Node& element : node.elements) {
                Dump(out, element);
                out += ',';
            }
            out += ']';
            break;
        default: break;
    }
}

inline void Dump(std::string& out, const TJsonValue& value);

// Writes the same form as the O case of the reference dump; the caller adds the kind letter.
inline void DumpObject(std::string& out, const TJsonObject& object) {
    out += '{';
    for (int i = 0; i < object.Count(); ++i) {
        DumpBytes(out, object.Members(i).Name());
        out += ':';
        Dump(out, object.Members(i).Value());
        out += ',';
    }
    out += '}';
}

inline void DumpArray(std::string& out, const TJsonArray& array) {
    out += '[';
    for (int i = 0; i < array.Count(); ++i) {
        Dump(out, array.Elements(i));
        out += ',';
    }
    out += ']';
}

inline void Dump(std::string& out, const TJsonValue& value) {
    // The model's value kinds map to the same letters the reference uses.
    switch (value.Kind()) {
        case jvNone: out += 'N'; break;
        case jvNull: out += 'Z'; break;
        case jvBoolean: out += value.AsBoolean() ? "B1" : "B0"; break;
        case jvString:
            out += 'S';
            DumpBytes(out, value.AsString());
            break;
        case jvNumber:
            out += 'D';
            DumpNumber(out, value.AsNumber());
            break;
        case jvObject:
            out += 'O';
            DumpObject(out, *value.ObjectOrNull());
            break;
        case jvArray:
            out += 'A';
            DumpArray(out, *value.ArrayOrNull());
            break;
    }
}

inline std::string DumpReference(const Result& result) {
    std::string out;
    Dump(out, result.root);
    return out;
}

inline std::string DumpDocument(TFastJSON& document) {
    std::string out;
    // A document with no root dumps as N, as does a reference whose text failed outside brackets.
    switch (document.StructType()) {
        case jsNone: out += 'N'; break;
        case jsArray:
            out += 'A';
            DumpArray(out, *document.RootArray());
            break;
        case jsObject:
            out += 'O';
            DumpObject(out, document.RootObject());
            break;
    }
    return out;
}

}  // namespace zr::jsonref
