/*
 * Converts the host's small markup, given in Windows-1252, either into plain text or into Qt
 * rich-text HTML, and resolves colour names. Scan walks the text once and hands text pieces,
 * decoded entities and tags (with lower-cased names and raw attribute text) to a sink. TPlainSink
 * keeps the text and turns line tags into newlines. TRichSink keeps the markup state and writes
 * paragraphs, anchors and spans from it. ForEachAttribute and FindAttribute parse attribute text
 * for both the tags and Structure, and MiniHtmlColor resolves FONT colours from hex, HTML or
 * Delphi names.
 */
#include "text/UMiniHtml.h"

#include "text/UCodePage.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zr {
namespace {

// The texts are read once, front to back, without backtracking: a tree shows thousands of nodes and a
// message may quote an arbitrary error text, so the work stays linear in the length of the text.

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The character tests are ASCII only. Bytes of 0x80 and above are neither letters nor blanks, so
// Windows-1252 and UTF-8 text pass through unchanged.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = Lower(c);
    return result;
}

// Only `text` is folded, so `lower` must already be lower case. EqualsLower("HREF", "href") is
// true, but EqualsLower("href", "HREF") is false.
bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i]) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Attributes: name="value", name='value', name=value and the texts' own name:"value" (the script editor's
// completion entries write <font color:"clgray" /font>). Anything else between them (a stray "/font") is
// skipped.

struct TAttribute {
    std::string_view name;
    std::string_view value;
    bool hasValue = false;
};

template <class Visit>
void ForEachAttribute(std::string_view text, Visit&& visit) {
    // Characters that cannot start a name are skipped one at a time. A name not followed by '=' or
    // ':' is visited without a value, and scanning resumes right after the name. For example,
    // `color:"clgray" /font` yields color=clgray, then skips '/', then yields "font" with no
    // value.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (!IsNameChar(text[i])) {
            ++i;
            continue;
        }
        const size_t nameStart = i;
        while (i < n && IsNameChar(text[i])) ++i;
        TAttribute attribute;
        attribute.name = text.substr(nameStart, i - nameStart);
        size_t j = i;
        while (j < n && IsBlank(text[j])) ++j;
        if (j < n && (text[j] == '=' || text[j] == ':')) {
            ++j;
            while (j < n && IsBlank(text[j])) ++j;
            attribute.hasValue = true;
            if (j < n && (text[j] == '"' || text[j] == '\'')) {
                const char quote = text[j++];
                const size_t valueStart = j;
                while (j < n && text[j] != quote) ++j;
                attribute.value = text.substr(valueStart, j - valueStart);
                // An unclosed quote takes the rest of the text as the value. The closing quote is
                // stepped over only when it exists.
                if (j < n) ++j;
            } else {
                const size_t valueStart = j;
                while (j < n && !IsBlank(text[j])) ++j;
                attribute.value = text.substr(valueStart, j - valueStart);
            }
            i = j;
        }
        visit(attribute);
    }
}

// The first matching attribute that has a value wins. Later duplicates are still visited but
// ignored, and a bare name does not match.
std::optional<std::string_view> FindAttribute(std::string_view text, std::string_view lowerName) {
    std::optional<std::string_view> found;
    ForEachAttribute(text, [&](const TAttribute& attribute) {
        if (!found && attribute.hasValue && EqualsLower(attribute.name, lowerName)) found = attribute.value;
    });
    return found;
}

// A leading integer ("3", " 12px", "+1"); nothing when the text does not start with one.
std::optional<int> LeadingNumber(std::string_view text, bool* signedForm = nullptr) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    bool sign = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        sign = true;
        ++i;
    }
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    long value = 0;
    // Clamping at each step keeps the long from overflowing however many digits follow. "12px"
    // gives 12, "+1" gives 1 with signedForm set, and a lone "-" gives nothing, leaving signedForm
    // untouched.
    for (; i < text.size() && IsDigit(text[i]); ++i) value = std::min(value * 10 + (text[i] - '0'), 100000L);
    if (signedForm) *signedForm = sign;
    return static_cast<int>(negative ? -value : value);
}

// ---------------------------------------------------------------------------------------------------------
// The scanner: text pieces, decoded entities and tags, in order. Tags and entities are ASCII, so it reads
// Windows-1252 and UTF-8 alike.

// "&amp;" "&#228;" "&#xE4;": the code point and the length of the entity; 0 when the "&" starts none.
size_t ReadEntity(std::string_view text, size_t at, char32_t& codePoint) {
    constexpr size_t kLongest = 10;
    // The ';' is searched only among the first twelve characters from the '&', so a body is at
    // most ten characters. A semicolon at position 1 ("&;") is rejected, so body is never empty.
    // Example: "&amp;" puts the semicolon at 4, the body is "amp", and 5 is returned.
    const size_t semicolon = text.substr(at, kLongest + 2).find(';');
    if (semicolon == std::string_view::npos || semicolon < 2) return 0;
    const std::string_view body = text.substr(at + 1, semicolon - 1);
    if (body[0] == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        // "&#;" and "&#x;" have no digits and stay plain text.
        if (digits.empty()) return 0;
        uint32_t value = 0;
        for (char c : digits) {
            uint32_t digit;
            if (IsDigit(c))
                digit = static_cast<uint32_t>(c - '0');
            else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f')
                digit = static_cast<uint32_t>(Lower(c) - 'a' + 10);
            else
                return 0;
            value = value * (hex ? 16 : 10) + digit;
            // Rejecting past the Unicode maximum inside the loop also stops the uint32_t from
            // overflowing on long digit runs.
            if (value > 0x10FFFF) return 0;
        }
        codePoint = value;
        return semicolon + 1;
    }
    struct TNamed {
        const char* name;
        char32_t codePoint;
    };
    static constexpr TNamed kNamed[] = {{"amp", U'&'},     {"lt", U'<'},       {"gt", U'>'},
                                        {"quot", U'"'},    {"apos", U'\''},    {"nbsp", 0xA0},
                                        {"euro", 0x20AC},  {"auml", 0xE4},     {"ouml", 0xF6},
                                        {"uuml", 0xFC},    {"Auml", 0xC4},     {"Ouml", 0xD6},
                                        {"Uuml", 0xDC},    {"szlig", 0xDF},    {"copy", 0xA9}};
    // The exact comparison comes first, so "Auml" and "auml" keep their different code points.
    for (const TNamed& named : kNamed) {
        if (body == named.name) {
            codePoint = named.codePoint;
            return semicolon + 1;
        }
    }
    // The common five are also understood in capitals, as the host's own texts sometimes write them.
    for (const TNamed& named : kNamed) {
        if (named.codePoint < 0x80 && EqualsLower(body, named.name)) {
            codePoint = named.codePoint;
            return semicolon + 1;
        }
    }
    return 0;
}

template <class Sink>
void Scan(std::string_view text, Sink& sink) {
    const size_t n = text.size();
    size_t i = 0;
    size_t textStart = 0;
    auto flush = [&](size_t end) {
        if (end > textStart) sink.Text(text.substr(textStart, end - textStart));
    };
    while (i < n) {
        const char c = text[i];
        if (c == '<') {
            size_t j = i + 1;
            bool closing = false;
            if (j < n && text[j] == '/') {
                closing = true;
                ++j;
            }
            // Only '<' or "</" directly followed by a letter opens a tag. Any other '<' stays part
            // of the pending text piece.
            if (j < n && IsLetter(text[j])) {
                const size_t nameStart = j;
                while (j < n && (IsLetter(text[j]) || IsDigit(text[j]))) ++j;
                // The stored name is lower-cased and cut to 16 characters, and the sinks compare
                // against these lower-case names. The attribute text starts right after the whole
                // name, not after the cut.
                const std::string name = LowerAscii(text.substr(nameStart, std::min<size_t>(j - nameStart, 16)));
                // A tag ends at the first ">"; one that never ends runs to the end of the text, so a text cut
                // after "<br" still ends with its line break.
                const size_t close = text.find('>', j);
                const size_t attributesEnd = close == std::string_view::npos ? n : close;
                // Text before the tag is handed over first, so sinks see pieces, entities and tags
                // in document order.
                flush(i);
                sink.Tag(name, closing, text.substr(j, attributesEnd - j));
                i = close == std::string_view::npos ? n : close + 1;
                textStart = i;
                continue;
            }
        } else if (c == '&') {
            char32_t codePoint = 0;
            // An '&' that starts no known entity is neither flushed nor skipped specially, so it
            // stays inside the text piece as a literal '&'.
            if (const size_t length = ReadEntity(text, i, codePoint)) {
                flush(i);
                sink.Entity(codePoint);
                i += length;
                textStart = i;
                continue;
            }
        }
        ++i;
    }
    // Hands over whatever text follows the last tag or entity.
    flush(n);
}

// ---------------------------------------------------------------------------------------------------------
// Colours

struct TNamedColor {
    const char* name;  // lower case, without the "cl" of Delphi's names
    uint32_t rgb;
    // When html is false, the name is found only with the "cl" prefix.
    bool html;  // also known without "cl" ("red"), as HTML names it
};

// Delphi's system colours as Windows 10 shows them by default.
constexpr TNamedColor kColors[] = {
    {"black", 0x000000, true},       {"maroon", 0x800000, true},      {"green", 0x008000, true},
    {"olive", 0x808000, true},       {"navy", 0x000080, true},        {"purple", 0x800080, true},
    {"teal", 0x008080, true},        {"gray", 0x808080, true},        {"grey", 0x808080, true},
    {"silver", 0xC0C0C0, true},      {"red", 0xFF0000, true},         {"lime", 0x00FF00, true},
    {"yellow", 0xFFFF00, true},      {"blue", 0x0000FF, true},        {"fuchsia", 0xFF00FF, true},
    {"aqua", 0x00FFFF, true},        {"white", 0xFFFFFF, true},       {"moneygreen", 0xC0DCC0, false},
    {"skyblue", 0xA6CAF0, false},    {"cream", 0xFFFBF0, false},      {"medgray", 0xA4A0A0, false},
    {"infobk", 0xFFFFE1, false},     {"infotext", 0x000000, false},   {"window", 0xFFFFFF, false},
    {"windowtext", 0x000000, false}, {"windowframe", 0x646464, false}, {"btnface", 0xF0F0F0, false},
    {"btntext", 0x000000, false},    {"btnshadow", 0xA0A0A0, false},  {"btnhighlight", 0xFFFFFF, false},
    {"3ddkshadow", 0x696969, false}, {"3dlight", 0xE3E3E3, false},    {"highlight", 0x0078D7, false},
    {"highlighttext", 0xFFFFFF, false}, {"graytext", 0x6D6D6D, false}, {"hotlight", 0x0066CC, false},
    {"menu", 0xF0F0F0, false},       {"menutext", 0x000000, false},   {"menubar", 0xF0F0F0, false},
    {"menuhighlight", 0x3399FF, false}, {"scrollbar", 0xC8C8C8, false}, {"background", 0x000000, false},
    {"appworkspace", 0xABABAB, false}, {"activecaption", 0x99B4D1, false}, {"inactivecaption", 0xBFCDDB, false},
    {"captiontext", 0x000000, false}, {"inactivecaptiontext", 0x000000, false},
    {"activeborder", 0xB4B4B4, false}, {"inactiveborder", 0xF4F7FC, false},
    {"gradientactivecaption", 0xB9D1EA, false}, {"gradientinactivecaption", 0xD7E4F2, false},
};

std::optional<uint32_t> HexColor(std::string_view digits) {
    // Exactly six hex digits are accepted, so "#fff" and "#ff00ff00" give nothing.
    if (digits.size() != 6) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        const char l = Lower(c);
        if (IsDigit(l))
            value = value * 16 + static_cast<uint32_t>(l - '0');
        else if (l >= 'a' && l <= 'f')
            value = value * 16 + static_cast<uint32_t>(l - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

std::string ColorText(uint32_t rgb) {
    char buffer[8];
    // Lower-case hex, masked to 24 bits, so the buffer of 8 holds '#', six digits and the
    // terminator.
    std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buffer;
}

// ---------------------------------------------------------------------------------------------------------
// Plain text

class TPlainSink {
public:
    std::string out;

    // Text from a Windows-1252 scan is appended as it is. Only entities need converting.
    void Text(std::string_view text) { out.append(text); }
    void Entity(char32_t codePoint) {
        // A no-break space becomes an ordinary blank. NUL and lone surrogate code points are
        // dropped.
        if (codePoint == 0xA0) {
            out += ' ';
        } else if (codePoint != 0 && !(codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            std::u16string utf16;
            if (codePoint < 0x10000) {
                utf16 += static_cast<char16_t>(codePoint);
            } else {
                // A code point beyond the BMP becomes a surrogate pair. For U+1F600, v is 0xF600,
                // so the high unit is 0xD83D and the low unit is 0xDE00.
                const char32_t v = codePoint - 0x10000;
                utf16 += static_cast<char16_t>(0xD800 + (v >> 10));
                utf16 += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
            }
            out += Utf16ToCp1252(utf16);
        }
    }
    void Tag(const std::string& name, bool closing, std::string_view) {
        // Both <p> and </p> exist, but only the opening one adds a newline, so "<p>a</p><p>b"
        // gives "\na\nb". All other tags vanish.
        if (name == "br" || name == "hr" || (name == "p" && !closing)) out += '\n';
    }
};

// ---------------------------------------------------------------------------------------------------------
// Rich text
//
// The writer keeps the markup's state (weight, styles, the stack of FONT tags, the open link) apart from
// what it has written: every line becomes one paragraph, every piece of text a span that states its whole
// style. So "</b>" before any "<b>", a "</FONT>" too many or a link that never closes change the state
// only, and the written text is always well formed.

// FONT's size is a point size, as Delphi's fonts count (size="9" in a 12-pixel label keeps its size);
// 1 to 7 are taken as HTML's font sizes (size=2 of the validator's table is HTML's "small", 10 pt), and
// "+1"/"-1" are relative to HTML's normal size 3. Written in pixels at 96 dpi, as the forms give their
// fonts in pixels, so a text keeps its proportions when the screen is scaled.
int FontSizePixels(std::string_view value) {
    bool relative = false;
    const std::optional<int> number = LeadingNumber(value, &relative);
    // 0 tells PushFont to keep the inherited size. That applies to non-numbers, "0" and unsigned
    // negatives.
    if (!number) return 0;
    static constexpr int kHtmlPoints[] = {8, 10, 12, 14, 18, 24, 36};
    int points;
    if (relative) {
        // A sign makes the value relative to 3, clamped to 1..7. "+1" gives 14 pt, "-1" gives 10
        // pt and "+100" gives 36 pt.
        points = kHtmlPoints[std::clamp(3 + *number, 1, 7) - 1];
    } else if (*number <= 0) {
        return 0;
    } else if (*number <= 7) {
        points = kHtmlPoints[*number - 1];
    } else {
        points = std::min(*number, 200);
    }
    // Points to pixels at 96 dpi is ×4/3, rounded to nearest by the +1. "2" gives 10 pt and
    // (40+1)/3 = 13 px, "9" gives 12 px, and the 200 pt cap gives 267 px.
    return (points * 4 + 1) / 3;
}

std::string FontFace(std::string_view value) {
    std::string face;
    for (char c : value) {
        // Only letters, digits, blank, '-' and '_' survive, at most 64 of them. The face is later
        // written between single quotes in a style attribute, which AppendEscaped does not escape.
        if (IsLetter(c) || IsDigit(c) || c == ' ' || c == '-' || c == '_') face += c;
        if (face.size() >= 64) break;
    }
    return face;
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // CR, LF and TAB become blanks. Other bytes below 0x20 are dropped, and bytes of 0x80 and
        // above pass, which keeps UTF-8 sequences whole.
        case '\r':
        case '\n':
        case '\t': out += ' '; break;  // blanks, as in any HTML
        default:
            // Other control characters would show as boxes.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
            break;
        }
    }
}

struct TFontState {
    std::optional<uint32_t> color;
    std::optional<uint32_t> background;
    int sizePixels = 0;  // 0: the view's own size
    std::string face;    // empty: the view's own face
    // Defaulted equality lets TRun's comparison notice any font change, so a new span is written
    // only when something visible differs.
    bool operator==(const TFontState&) const = default;
};

// The whole style of one written span, compared with openRun_ to decide whether the open span can
// continue.
struct TRun {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    TFontState font;
    std::string href;
    bool operator==(const TRun&) const = default;
};

// Caps the ind tag's x, in pixels, before it reaches margin-left.
constexpr int kMaxIndent = 2000;
constexpr int kMaxTableDepth = 8;  // Qt lays out nested tables recursively
constexpr const char* kParagraphStyle =
    "margin-top:0px; margin-bottom:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;";

class TRichSink {
public:
    // options_ is a reference, so the options must outlive the sink. The base font entry keeps
    // fonts_.back() valid, and PopFont never removes it.
    explicit TRichSink(const TMiniHtmlOptions& options) : options_(options) {
        bold_ = options.bold;
        fonts_.emplace_back();
    }

    // Closes the open paragraph, anchor and span, then any tables still open. The returned string
    // takes out_, so the sink is spent afterwards.
    std::string Finish() {
        CloseParagraph();
        for (; tableDepth_ > 0; --tableDepth_) out_ += "</table>";
        return std::move(out_);
    }

    void Text(std::string_view utf8) {
        std::string escaped;
        AppendEscaped(escaped, utf8);
        // A piece made only of dropped control characters writes nothing, so it opens no empty
        // paragraph.
        if (escaped.empty()) return;
        EnsureRun();
        out_ += escaped;
    }

    void Entity(char32_t codePoint) {
        if (codePoint == 0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return;
        std::string utf8;
        if (codePoint == 0xA0)
            utf8 = "&nbsp;";
        else if (codePoint < 0x20)
            return;
        else if (codePoint == '&' || codePoint == '<' || codePoint == '>' || codePoint == '"')
            AppendEscaped(utf8, std::string(1, static_cast<char>(codePoint)));
        else
            AppendUtf8(utf8, codePoint);
        EnsureRun();
        out_ += utf8;
    }

    void Tag(const std::string& name, bool closing, std::string_view attributes) {
        // Styles are flags, not counters: "<b><b>x</b>y" leaves y normal weight. A closing tag
        // clears the flag whether or not one was opened.
        if (name == "b" || name == "strong") {
            bold_ = !closing;
        } else if (name == "i" || name == "em") {
            italic_ = !closing;
        } else if (name == "u") {
            underline_ = !closing;
        } else if (name == "s" || name == "strike") {
            strike_ = !closing;
        } else if (name == "br") {
            LineBreak();
        } else if (name == "p") {
            // Both <p> and </p> only end the open paragraph. The next text opens a new one, so no
            // empty paragraph appears.
            CloseParagraph();
        } else if (name == "ind") {
            // An indent at the start of a line; the texts use it only there.
            if (!closing && !paragraphOpen_) {
                if (const auto x = FindAttribute(attributes, "x"))
                    pendingIndent_ = std::clamp(LeadingNumber(*x).value_or(0), 0, kMaxIndent);
            }
        } else if (name == "font") {
            if (closing)
                PopFont();
            else
                PushFont(attributes);
        } else if (name == "a") {
            // Any a tag ends the current link. An opening tag without href leaves none.
            href_.clear();
            if (!closing) {
                if (const auto target = FindAttribute(attributes, "href")) href_ = std::string(*target);
            }
        } else if (name == "img") {
            if (!closing) Image(attributes);
        } else if (name == "hr") {
            CloseParagraph();
            out_ += "<hr />";
        } else if (name == "div") {
            Structure(name, closing, attributes);
        } else if (name == "table") {
            if (closing) {
                if (tableDepth_ == 0) return;
                --tableDepth_;
            } else {
                if (tableDepth_ >= kMaxTableDepth) return;
                // Openings beyond kMaxTableDepth are dropped, and a closing tag with no open table
                // is dropped too.
                ++tableDepth_;
            }
            Structure(name, closing, attributes);
        } else if (name == "tr" || name == "td" || name == "th") {
            // Rows and cells outside any table are dropped rather than passed on.
            if (tableDepth_ > 0) Structure(name, closing, attributes);
        }
        // Every other tag is dropped: it never shows as text.
    }

private:
    TRun CurrentRun() const {
        TRun run;
        run.bold = bold_;
        run.italic = italic_;
        run.underline = underline_;
        run.strike = strike_;
        run.font = fonts_.back();
        run.href = href_;
        return run;
    }

    void PushFont(std::string_view attributes) {
        // A nested FONT starts from the enclosing one, so attributes that are missing or
        // unreadable keep the inherited values.
        TFontState font = fonts_.back();
        ForEachAttribute(attributes, [&](const TAttribute& attribute) {
            if (!attribute.hasValue) return;
            if (EqualsLower(attribute.name, "color")) {
                if (const auto rgb = MiniHtmlColor(attribute.value)) font.color = rgb;
            } else if (EqualsLower(attribute.name, "bgcolor")) {
                if (const auto rgb = MiniHtmlColor(attribute.value)) font.background = rgb;
            } else if (EqualsLower(attribute.name, "size")) {
                if (const int pixels = FontSizePixels(attribute.value)) font.sizePixels = pixels;
            } else if (EqualsLower(attribute.name, "face")) {
                const std::string face = FontFace(attribute.value);
                if (!face.empty()) font.face = face;
            }
        });
        fonts_.push_back(std::move(font));
    }

    void PopFont() {
        // A surplus </font> finds only the base entry and changes nothing.
        if (fonts_.size() > 1) fonts_.pop_back();
    }

    void OpenParagraph() {
        out_ += "<p style=\"";
        out_ += kParagraphStyle;
        // The indent pending from an ind tag applies once, to this paragraph only.
        out_ += " margin-left:" + std::to_string(pendingIndent_) + "px;\">";
        pendingIndent_ = 0;
        paragraphOpen_ = true;
    }

    // Nesting is p > a > span, so each close helper first closes what lies inside it. Closing in
    // that order keeps the output well formed.
    void CloseRun() {
        if (spanOpen_) out_ += "</span>";
        spanOpen_ = false;
    }

    void CloseAnchor() {
        CloseRun();
        if (anchorOpen_) out_ += "</a>";
        anchorOpen_ = false;
    }

    void CloseParagraph() {
        if (!paragraphOpen_) return;
        CloseAnchor();
        out_ += "</p>";
        paragraphOpen_ = false;
    }

    void LineBreak() {
        // Inside a paragraph the break is the paragraph's end, and the next text opens a new one.
        // Only a break with no open paragraph, such as at the start or a second break in a row,
        // writes an empty line.
        if (paragraphOpen_) {
            CloseParagraph();
            return;
        }
        // An empty line, in the form Qt itself writes empty paragraphs.
        out_ += "<p style=\"-qt-paragraph-type:empty; ";
        out_ += kParagraphStyle;
        out_ += " margin-left:0px;\">";
        const TRun run = CurrentRun();
        // The font size is stated so the empty line is as tall as the current text.
        if (run.font.sizePixels) out_ += "<span style=\"font-size:" + std::to_string(run.font.sizePixels) + "px;\">";
        out_ += "<br />";
        if (run.font.sizePixels) out_ += "</span>";
        out_ += "</p>";
        // An indent waiting for a line that stayed empty is discarded.
        pendingIndent_ = 0;
    }

    void EnsureRun() {
        if (!paragraphOpen_) OpenParagraph();
        const TRun run = CurrentRun();
        // The anchor is reopened when a link starts, ends or changes target. Closing it also
        // closes the span, which the span check below then reopens.
        if (anchorOpen_ != !run.href.empty() || (anchorOpen_ && openHref_ != run.href)) {
            CloseAnchor();
            if (!run.href.empty()) {
                out_ += "<a href=\"";
                AppendEscaped(out_, run.href);
                out_ += "\">";
                anchorOpen_ = true;
                openHref_ = run.href;
            }
        }
        if (spanOpen_ && openRun_ == run) return;
        CloseRun();
        out_ += "<span style=\"";
        // The weight is always stated so each span carries its whole style, for example
        // "<b>a</b>b" gives spans of 700 and 400.
        out_ += run.bold ? "font-weight:700;" : "font-weight:400;";
        if (run.italic) out_ += " font-style:italic;";
        // Links are always underlined and take options_.linkColor, which wins over any FONT
        // colour.
        const bool underline = run.underline || !run.href.empty();
        if (underline || run.strike) {
            out_ += " text-decoration:";
            if (underline) out_ += " underline";
            if (run.strike) out_ += " line-through";
            out_ += ";";
        }
        if (!run.href.empty())
            out_ += " color:" + options_.linkColor + ";";
        else if (run.font.color)
            out_ += " color:" + ColorText(*run.font.color) + ";";
        if (run.font.background) out_ += " background-color:" + ColorText(*run.font.background) + ";";
        if (run.font.sizePixels) out_ += " font-size:" + std::to_string(run.font.sizePixels) + "px;";
        if (!run.font.face.empty()) out_ += " font-family:'" + run.font.face + "';";
        out_ += "\">";
        spanOpen_ = true;
        openRun_ = run;
    }

    void Image(std::string_view attributes) {
        // Only the window's own pictures: any other source would make the document load files.
        const auto source = FindAttribute(attributes, "src");
        // The whole source must be "idx:" plus one to six characters, all checked as digits below.
        // "idx:12" passes, while "idx:" and "file:x" do not.
        if (!source || source->size() < 5 || source->size() > 10 || !EqualsLower(source->substr(0, 4), "idx:"))
            return;
        const std::string_view digits = source->substr(4);
        if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return;
        // The image sits in the current paragraph and span, inheriting link and style like text.
        EnsureRun();
        out_ += "<img src=\"idx:";
        out_ += digits;
        out_ += "\"";
        if (const auto align = FindAttribute(attributes, "align")) {
            // Only the three known alignments are written, in lower case. Anything else is left
            // out.
            for (const char* known : {"top", "middle", "bottom"}) {
                if (EqualsLower(*align, known)) {
                    out_ += " align=\"";
                    out_ += known;
                    out_ += "\"";
                }
            }
        }
        for (const char* dimension : {"width", "height"}) {
            if (const auto value = FindAttribute(attributes, dimension)) {
                // "50%" reads as 50. Values outside 1..4096 are left out, so the view uses the
                // image's own size.
                if (const auto number = LeadingNumber(*value); number && *number > 0 && *number <= 4096)
                    out_ += std::string(" ") + dimension + "=\"" + std::to_string(*number) + "\"";
            }
        }
        out_ += " />";
    }

    // Blocks and tables pass with their attributes (the contents validator lays out its report as a table);
    // the attributes are written again, quoted and escaped, so a stray quote cannot spill into the text.
    void Structure(const std::string& name, bool closing, std::string_view attributes) {
        // A block cannot sit inside a paragraph, so the open one ends first.
        CloseParagraph();
        out_ += closing ? "</" : "<";
        out_ += name;
        if (!closing) {
            ForEachAttribute(attributes, [&](const TAttribute& attribute) {
                out_ += ' ';
                // Names consist only of name characters, so lower-casing is all they need. A name
                // without a value is written bare.
                out_ += LowerAscii(attribute.name);
                if (attribute.hasValue) {
                    out_ += "=\"";
                    AppendEscaped(out_, attribute.value);
                    out_ += '"';
                }
            });
        }
        out_ += '>';
    }

    const TMiniHtmlOptions& options_;
    std::string out_;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    bool strike_ = false;
    std::vector<TFontState> fonts_;
    // The link the markup currently asks for. openHref_ and openRun_ record what the output has
    // open, and EnsureRun reconciles the two.
    std::string href_;
    bool paragraphOpen_ = false;
    int pendingIndent_ = 0;
    bool spanOpen_ = false;
    bool anchorOpen_ = false;
    std::string openHref_;
    TRun openRun_;
    int tableDepth_ = 0;
};

}  // namespace

std::string MiniHtmlToRichText(std::string_view cp1252, const TMiniHtmlOptions& options) {
    // Scanning UTF-8 means Text receives UTF-8, matching the UTF-8 that Entity writes for decoded
    // code points.
    const std::string utf8 = Cp1252ToUtf8(cp1252);
    TRichSink sink(options);
    Scan(utf8, sink);
    return sink.Finish();
}

std::string MiniHtmlToPlainText(std::string_view cp1252) {
    TPlainSink sink;
    // Scanning the Windows-1252 text directly keeps the result in Windows-1252, and TPlainSink
    // converts entities to it.
    Scan(cp1252, sink);
    return std::move(sink.out);
}

std::optional<uint32_t> MiniHtmlColor(std::string_view name) {
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    if (!name.empty() && name.front() == '#') return HexColor(name.substr(1));
    // The prefix needs at least one more character, so "cl" alone looks for an HTML name "cl" and
    // finds none.
    const bool delphi = name.size() > 2 && Lower(name[0]) == 'c' && Lower(name[1]) == 'l';
    const std::string_view bare = delphi ? name.substr(2) : name;
    for (const TNamedColor& color : kColors) {
        // Without "cl" only HTML names match: "red" and "clRed" both resolve, while "btnface"
        // resolves only as "clBtnFace".
        if ((delphi || color.html) && EqualsLower(bare, color.name)) return color.rgb;
    }
    return std::nullopt;
}

}  // namespace zr
