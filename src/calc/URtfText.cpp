#include "calc/URtfText.h"

#include "text/UCharClass.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zr {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Destinations whose content is never shown.
bool IsSkippedDestination(std::string_view word) {
    static const std::string_view kSkipped[] = {
        "author",    "buptim",    "colortbl",  "comment",   "creatim",   "datastore", "doccomm",  "docvar",
        "falt",      "filetbl",   "fldinst",   "fonttbl",   "footer",    "footerf",   "footerl",  "footerr",
        "footnote",  "ftncn",     "ftnsep",    "ftnsepc",   "generator", "header",    "headerf",  "headerl",
        "headerr",   "info",      "keywords",  "latentstyles", "listoverridetable", "listtable", "nonshppict",
        "object",    "operator",  "pict",      "printim",   "private",   "revtbl",    "revtim",   "rsidtbl",
        "stylesheet", "subject",  "themedata", "title",     "txe",       "xe",        "xmlnstbl", "colorschememapping",
        "pgdsctbl",  "mmathPr",   "shppict",   "userprops", "wgrffmtfilter", "objdata", "objclass"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

struct GroupState {
    bool skip = false;  // inside a destination that is not shown
    int unicodeSkip = 1;  // \ucN: fallback characters after \uN
};

class RtfConverter {
public:
    explicit RtfConverter(std::string_view rtf) : rtf_(rtf) {}

    std::string Run() {
        states_.push_back(GroupState{});
        while (pos_ < rtf_.size()) {
            char c = rtf_[pos_];
            if (c == '{') {
                ++pos_;
                states_.push_back(states_.back());
                groupStart_ = true;
                continue;
            }
            if (c == '}') {
                ++pos_;
                // An unmatched closing brace leaves the outermost state in place, so State()
                // always has an element to return.
                if (states_.size() > 1) states_.pop_back();
                groupStart_ = false;
                pendingSkip_ = 0;
                continue;
            }
            if (c == '\\') {
                ControlSequence();
                continue;
            }
            ++pos_;
            groupStart_ = false;
            // Source line breaks are dropped here; a visible break comes only from control words
            // or from a backslash before a line break.
            if (c == '\r' || c == '\n') continue;  // line breaks in the source carry no meaning
            Emit(c);
        }
        return std::move(out_);
    }

private:
    GroupState& State() { return states_.back(); }

    // Adds a visible character, unless it is the fallback of a preceding \uN.
    void Emit(char c) {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (!State().skip) out_.push_back(c);
    }
    void EmitText(std::string_view text) {
        // Text produced by a control word ends any pending fallback count, so the characters that
        // follow are shown.
        pendingSkip_ = 0;
        if (!State().skip) out_.append(text);
    }

    void ControlSequence() {
        ++pos_;  // backslash
        if (pos_ >= rtf_.size()) return;
        char c = rtf_[pos_];
        // Captured before clearing, so that only the very first sequence after "{" can open a
        // destination.
        const bool atGroupStart = groupStart_;
        groupStart_ = false;
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c, atGroupStart);
            return;
        }
        // At most 32 letters are taken as the word; any letters beyond that are left in the input
        // and then read as ordinary text.
        size_t start = pos_;
        while (pos_ < rtf_.size() && IsLetter(rtf_[pos_]) && pos_ - start < 32) ++pos_;
        std::string_view word = rtf_.substr(start, pos_ - start);
        bool hasParam = false;
        int64_t param = 0;
        bool negative = false;
        // A minus counts as a sign only when a digit follows it; otherwise the hyphen stays in the
        // input as text.
        if (pos_ < rtf_.size() && rtf_[pos_] == '-' && pos_ + 1 < rtf_.size() && IsDigit(rtf_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        size_t digits = 0;
        while (pos_ < rtf_.size() && IsDigit(rtf_[pos_])) {
            // Only the first 10 digits enter the value, which keeps it well inside int64_t;
            // further digits are consumed and ignored.
            if (digits++ < 10) param = param * 10 + (rtf_[pos_] - '0');
            hasParam = true;
            ++pos_;
        }
        if (negative) param = -param;
        // One space after a control word is its delimiter and is not shown; a second space is
        // text.
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;  // the delimiting blank belongs to the word
        ControlWord(word, hasParam, param, atGroupStart);
    }

    void ControlSymbol(char c, bool atGroupStart) {
        switch (c) {
            case '\\':
            case '{':
            case '}': Emit(c); break;
            case '~': Emit('\xA0'); break;
            case '_': Emit('-'); break;
            case '-': break;  // optional hyphen
            case '*':
                // \* hides its group only when it opens the group, as in "{\*\name ...}";
                // elsewhere it is ignored.
                if (atGroupStart) State().skip = true;  // an optional destination we do not know
                break;
            case '\'': {
                // \'hh needs two hex digits. With fewer, nothing is emitted and the following
                // characters are read as text.
                int hi = pos_ < rtf_.size() ? HexDigitValue(rtf_[pos_]) : -1;
                int lo = pos_ + 1 < rtf_.size() ? HexDigitValue(rtf_[pos_ + 1]) : -1;
                if (hi >= 0 && lo >= 0) {
                    pos_ += 2;
                    Emit(static_cast<char>(hi * 16 + lo));
                }
                break;
            }
            case '\r':
            case '\n': EmitText("\r\n"); break;  // a backslash before a line break is \par
            default: break;
        }
    }

    void ControlWord(std::string_view word, bool hasParam, int64_t param, bool atGroupStart) {
        // A listed destination word at the start of a group hides the group's whole content,
        // including nested groups, because those copy the skip flag.
        if (atGroupStart && IsSkippedDestination(word)) {
            State().skip = true;
            return;
        }
        if (word == "par" || word == "line" || word == "row" || word == "page" || word == "sect") {
            EmitText("\r\n");
        } else if (word == "tab" || word == "cell") {
            EmitText("\t");
        } else if (word == "uc") {
            // The count is clamped to 0..16 and stored in the group state, so it reverts when the
            // group closes.
            State().unicodeSkip = static_cast<int>(std::clamp<int64_t>(param, 0, 16));
        } else if (word == "u" && hasParam) {
            // A negative parameter is the signed form of a 16-bit code unit: -4 gives 65532. Each
            // unit is converted to Windows-1252 on its own.
            int code = static_cast<int>(param < 0 ? param + 65536 : param) & 0xFFFF;
            EmitText(Utf16ToCp1252(std::u16string(1, static_cast<char16_t>(code))));
            // Set after EmitText, which clears it, so that the next unicodeSkip characters are
            // dropped.
            pendingSkip_ = State().unicodeSkip;
        } else if (word == "bin" && hasParam) {
            size_t n = static_cast<size_t>(std::max<int64_t>(0, param));
            // \binN skips N raw bytes, limited to the input that remains; a negative N skips none.
            pos_ += std::min(n, rtf_.size() - pos_);
        } else if (word == "emdash") {
            EmitText("\x97");
        } else if (word == "endash") {
            EmitText("\x96");
        } else if (word == "lquote") {
            EmitText("\x91");
        } else if (word == "rquote") {
            EmitText("\x92");
        } else if (word == "ldblquote") {
            EmitText("\x93");
        } else if (word == "rdblquote") {
            EmitText("\x94");
        } else if (word == "bullet") {
            EmitText("\x95");
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            EmitText(" ");
        }
        // Every other word formats the text and shows nothing.
    }

    std::string_view rtf_;
    size_t pos_ = 0;
    std::string out_;
    std::vector<GroupState> states_;
    bool groupStart_ = false;
    // Kept for the whole document rather than per group; a closing brace resets it.
    int pendingSkip_ = 0;
};

}  // namespace

bool IsRtfText(std::string_view text) {
    text = TrimLeft(text);
    return text.substr(0, 5) == "{\\rtf";
}

std::string RtfToPlainText(std::string_view rtf) { return RtfConverter(rtf).Run(); }

}  // namespace zr
