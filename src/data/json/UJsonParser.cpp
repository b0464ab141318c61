#include "data/json/UJsonParser.h"

#include "data/json/UFastJSON.h"
#include "data/json/UJsonText.h"
#include "data/json/UJsonTree.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace zr {
namespace {

void TrimRange(std::string_view t, size_t& s, size_t& e) {
    while (s < e && IsJsonBlank(t[s])) ++s;
    while (e > s && IsJsonBlank(t[e - 1])) --e;
}

bool IsObjectPiece(std::string_view t, size_t s, size_t e) { return e - s >= 2 && t[s] == '{' && t[e - 1] == '}'; }
bool IsArrayPiece(std::string_view t, size_t s, size_t e) { return e - s >= 2 && t[s] == '[' && t[e - 1] == ']'; }
bool IsStringPiece(std::string_view t, size_t s, size_t e) { return e - s >= 2 && t[s] == '"' && t[e - 1] == '"'; }

// A trimmed value piece that is no container: string, null, true, false or number.
void SetScalar(TJsonValue& value, std::string_view piece) {
    if (IsStringPiece(piece, 0, piece.size())) {
        std::string text;
        if (!TryAppendJsonUnescaped(text, piece.substr(1, piece.size() - 2))) {
            TJsonTree::MakeString(value, text);  // what was read up to the bad escape, as before
            throw EJsonError(kMsgJsonInvalidHex);
        }
        TJsonTree::MakeString(value, text);
        return;
    }
    double number = 0;
    switch (DetectJsonScalar(piece, number)) {
        case TJsonScalar::Null: TJsonTree::SetNull(value); return;
        case TJsonScalar::True: TJsonTree::SetBoolean(value, true); return;
        case TJsonScalar::False: TJsonTree::SetBoolean(value, false); return;
        case TJsonScalar::Number: TJsonTree::SetNumber(value, number); return;
        case TJsonScalar::Invalid: break;
    }
    TJsonTree::RaiseParseError(value, value.MemberName(), piece);
}

size_t ChildCount(TJsonBase& container) {
    return container.Type() == TJsonBase::NodeType::Array ? TJsonTree::Elements(static_cast<TJsonArray&>(container)).size()
                                                          : TJsonTree::Members(static_cast<TJsonObject&>(container)).size();
}

// Removes the children from position `keep` on: the one that failed half-way and what it held.
void TruncateChildren(TJsonBase& container, size_t keep) {
    if (container.Type() == TJsonBase::NodeType::Array) {
        auto& elements = TJsonTree::Elements(static_cast<TJsonArray&>(container));
        while (elements.size() > keep) {
            TJsonBase* last = elements.back();
            elements.pop_back();
            TJsonTree::Delete(last);
        }
    } else {
        auto& members = TJsonTree::Members(static_cast<TJsonObject&>(container));
        while (members.size() > keep) {
            TJsonBase* last = members.back();
            members.pop_back();
            TJsonTree::Delete(last);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Exact path.
//
// Splitting a container text scans it from left to right; an opener (quote, bracket, brace) is skipped
// to its matching closer, or to the end of the text being split when it has none. Positions the scan
// visits form chains: from p the scan goes to p + 1, or from an opener to the end of its nested part.
// The nested part of an opener ends at the same place whatever text around it is being split, except
// that it is cut at the end of that text, so one left-to-right pass with a stack gives every opener's
// end (jump_), and one right-to-left pass gives for every position the first comma and the first colon
// on its chain (nextComma_, nextColon_). A split is then a walk from separator to separator.
class ExactParser {
public:
    ExactParser(std::string_view text, size_t chainStart);

    // The container piece [a, b) (its first and last characters already checked) into `container`.
    void ParseContainer(TJsonBase& container, size_t a, size_t b);
    // The trimmed member piece [s, e) into `pair`.
    void ParseMember(TJsonPair& pair, size_t s, size_t e);

private:
    struct Frame {
        TJsonBase* node;  // TJsonArray or TJsonObject being filled
        size_t next;      // start of its next piece
        size_t limit;     // end of its trimmed inner text
        bool done;
    };

    Frame OpenFrame(TJsonBase& container, size_t a, size_t b) const;
    void Run(TJsonBase& bottom, const Frame& first);
    void ValuePiece(TJsonValue& value, size_t s, size_t e, std::vector<Frame>& frames);
    void MemberPiece(TJsonPair& pair, size_t s, size_t e, std::vector<Frame>& frames);

    std::string_view t_;
    std::vector<uint32_t> nextComma_;
    std::vector<uint32_t> nextColon_;
};

ExactParser::ExactParser(std::string_view text, size_t chainStart) : t_(text) {
    const size_t n = text.size();
    std::vector<uint32_t> jump(n + 1, 0);
    std::vector<uint32_t> open;
    size_t i = chainStart;
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            size_t j = i + 1;
            while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            if (j >= n) {
                jump[i] = static_cast<uint32_t>(n);
                break;  // an unclosed string runs to the end, and so does everything around it
            }
            jump[i] = static_cast<uint32_t>(j + 1);
            i = j + 1;
        } else if (c == '[' || c == '{') {
            open.push_back(static_cast<uint32_t>(i));
            ++i;
        } else if (c == ']' || c == '}') {
            // A closer ends only the innermost open part of its own kind; any other closer is ordinary.
            if (!open.empty() && text[open.back()] == (c == ']' ? '[' : '{')) {
                jump[open.back()] = static_cast<uint32_t>(i + 1);
                open.pop_back();
            }
            ++i;
        } else {
            ++i;
        }
    }
    for (uint32_t opener : open) jump[opener] = static_cast<uint32_t>(n);

    nextComma_.assign(n + 1, static_cast<uint32_t>(n));
    nextColon_.assign(n + 1, static_cast<uint32_t>(n));
    for (size_t p = n; p-- > chainStart;) {
        const size_t next = jump[p] != 0 ? jump[p] : p + 1;
        nextComma_[p] = text[p] == ',' ? static_cast<uint32_t>(p) : nextComma_[next];
        nextColon_[p] = text[p] == ':' ? static_cast<uint32_t>(p) : nextColon_[next];
    }
}

ExactParser::Frame ExactParser::OpenFrame(TJsonBase& container, size_t a, size_t b) const {
    size_t s = a + 1;
    size_t e = b - 1;
    TrimRange(t_, s, e);
    return Frame{&container, s, e, false};
}

void ExactParser::ParseContainer(TJsonBase& container, size_t a, size_t b) { Run(container, OpenFrame(container, a, b)); }

void ExactParser::ParseMember(TJsonPair& pair, size_t s, size_t e) {
    std::vector<Frame> frames;
    MemberPiece(pair, s, e, frames);
    if (!frames.empty()) Run(*frames.front().node, frames.front());
}

void ExactParser::Run(TJsonBase& bottom, const Frame& first) {
    std::vector<Frame> frames{first};
    size_t keep = 0;  // children of `bottom` that were complete before its current piece
    try {
        while (!frames.empty()) {
            Frame& frame = frames.back();
            if (frame.done) {
                frames.pop_back();
                continue;
            }
            size_t s = frame.next;
            size_t e = nextComma_[s];
            const bool last = e >= frame.limit;
            if (last) {
                e = frame.limit;
                frame.done = true;
            } else {
                frame.next = e + 1;
            }
            TrimRange(t_, s, e);
            if (last && s == e) {  // an empty last piece is dropped: trailing commas are accepted
                frames.pop_back();
                continue;
            }
            TJsonBase* node = frame.node;
            if (frames.size() == 1) keep = ChildCount(bottom);
            if (node->Type() == TJsonBase::NodeType::Object) {
                MemberPiece(static_cast<TJsonObject*>(node)->AddMember({}), s, e, frames);
            } else {
                ValuePiece(static_cast<TJsonArray*>(node)->AddValue(), s, e, frames);
            }
        }
    } catch (...) {
        TruncateChildren(bottom, keep);
        throw;
    }
}

void ExactParser::ValuePiece(TJsonValue& value, size_t s, size_t e, std::vector<Frame>& frames) {
    if (IsObjectPiece(t_, s, e)) {
        frames.push_back(OpenFrame(TJsonTree::MakeObject(value), s, e));
    } else if (IsArrayPiece(t_, s, e)) {
        frames.push_back(OpenFrame(TJsonTree::MakeArray(value), s, e));
    } else {
        SetScalar(value, t_.substr(s, e - s));
    }
}

void ExactParser::MemberPiece(TJsonPair& pair, size_t s, size_t e, std::vector<Frame>& frames) {
    // Split at the colons that are not nested; exactly two pieces must remain after an empty last one
    // is dropped ("a":1: is a member, "a":1:2 is not).
    auto fail = [&]() { TJsonTree::RaiseParseError(pair, TJsonTree::NearestMemberName(pair.Owner()), t_.substr(s, e - s)); };
    const size_t colon1 = nextColon_[s];
    if (colon1 >= e) fail();
    size_t ns = s;
    size_t ne = colon1;
    TrimRange(t_, ns, ne);
    size_t vs = colon1 + 1;
    size_t ve = nextColon_[vs];
    if (ve >= e) {
        ve = e;
        TrimRange(t_, vs, ve);
        if (vs == ve) fail();
    } else {
        const size_t colon2 = ve;
        TrimRange(t_, vs, ve);
        size_t rs = colon2 + 1;
        size_t re = e;
        if (nextColon_[rs] < e) fail();
        TrimRange(t_, rs, re);
        if (rs != re) fail();
    }
    if (!IsStringPiece(t_, ns, ne)) fail();
    std::string& name = TJsonTree::NameOf(pair);
    name.clear();
    if (!TryAppendJsonUnescaped(name, t_.substr(ns + 1, ne - ns - 2))) throw EJsonError(kMsgJsonInvalidHex);
    ValuePiece(pair.Value(), vs, ve, frames);
}

// Characters that end a scalar token on the fast path.
constexpr auto kTokenEnd = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c <= 0x20; ++c) table[c] = true;
    for (unsigned char c : {',', ':', ']', '}', '"', '[', '{'}) table[c] = true;
    return table;
}();

// ---------------------------------------------------------------------------------------------------
// Fast path: one pass, accepting only cleanly delimited pieces; any doubt hands the text to the exact
// path. Children collect on two stacks and move into their container in one allocation when it closes.
class FastParser {
public:
    FastParser() = default;
    FastParser(const FastParser&) = delete;
    FastParser& operator=(const FastParser&) = delete;
    ~FastParser() { DiscardScratch(); }

    // The container piece [a, b) into the empty `root`; false (root left empty) when undecided.
    bool Parse(TJsonBase& root, std::string_view text, size_t a, size_t b);

private:
    struct Frame {
        TJsonBase* node;
        bool isObject;
        size_t mark;  // where its children start on their scratch stack
    };

    // Finds the closing quote of the string opening at `p`; npos when it does not close before `limit`.
    size_t StringEnd(std::string_view t, size_t p, size_t limit, bool& escaped) const;
    void DiscardScratch();

    // The stacks of one thread, reused by its next parse. The children grow in segments, not by doubling:
    // a long array would otherwise hold twice its pointers at its close and, afterwards, keep that much
    // for the thread; segments are never copied and go back as the stack shrinks.
    struct Stacks {
        std::vector<Frame> frames;
        std::deque<TJsonValue*> values;
        std::deque<TJsonPair*> pairs;
    };
    static thread_local Stacks stacks_;
    std::vector<Frame>& frames_ = stacks_.frames;
    std::deque<TJsonValue*>& values_ = stacks_.values;
    std::deque<TJsonPair*>& pairs_ = stacks_.pairs;
    std::string unescaped_;  // a string value with escapes, before it is stored
};

thread_local FastParser::Stacks FastParser::stacks_;

size_t FastParser::StringEnd(std::string_view t, size_t p, size_t limit, bool& escaped) const {
    const char* s = t.data();
    escaped = false;
    size_t q = p + 1;
    // Eight bytes at a time while none of them is a quote or a backslash.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    while (q + 8 <= limit) {
        uint64_t word;
        std::memcpy(&word, s + q, 8);
        const uint64_t quotes = word ^ (kOnes * '"');
        const uint64_t slashes = word ^ (kOnes * '\\');
        if ((((quotes - kOnes) & ~quotes) | ((slashes - kOnes) & ~slashes)) & kHighs) break;
        q += 8;
    }
    while (q < limit) {
        const char c = s[q];
        if (c == '"') return q;
        if (c == '\\') {
            escaped = true;
            q += 2;
        } else {
            ++q;
        }
    }
    return std::string_view::npos;
}

void FastParser::DiscardScratch() {
    for (TJsonValue* value : values_) TJsonTree::Delete(value);
    for (TJsonPair* pair : pairs_) TJsonTree::Delete(pair);
    values_.clear();
    pairs_.clear();
    frames_.clear();
}

bool FastParser::Parse(TJsonBase& root, std::string_view t, size_t a, size_t b) {
    const size_t n = b;
    size_t p = a + 1;
    bool afterValue = false;  // else a piece starts at p
    frames_.push_back({&root, root.Type() == TJsonBase::NodeType::Object, 0});

    for (;;) {
        while (p < n && IsJsonBlank(t[p])) ++p;
        if (p >= n) break;
        const Frame& top = frames_.back();
        const char closer = top.isObject ? '}' : ']';
        char c = t[p];
        if (afterValue) {
            if (c == ',') {
                ++p;
                afterValue = false;
                continue;
            }
            if (c != closer) break;
        } else if (c != closer) {
            if (c == ',') break;  // an empty piece between commas fails: the exact path reports it
            TJsonValue* target;
            if (top.isObject) {
                if (c != '"') break;
                bool escaped = false;
                const size_t q = StringEnd(t, p, n, escaped);
                if (q == std::string_view::npos) break;
                auto* pair = new TJsonPair(top.node);
                pairs_.push_back(pair);
                std::string& name = TJsonTree::NameOf(*pair);
                if (!escaped) {
                    name.assign(t.data() + p + 1, q - p - 1);
                } else if (!TryAppendJsonUnescaped(name, t.substr(p + 1, q - p - 1))) {
                    break;
                }
                p = q + 1;
                while (p < n && IsJsonBlank(t[p])) ++p;
                if (p >= n || t[p] != ':') break;
                ++p;
                while (p < n && IsJsonBlank(t[p])) ++p;
                if (p >= n) break;
                c = t[p];
                if (c == ',' || c == '}' || c == ':') break;
                target = &pair->Value();
            } else {
                target = new TJsonValue(top.node);
                values_.push_back(target);
            }

            if (c == '{' || c == '[') {
                const bool isObject = c == '{';
                TJsonBase* container = isObject ? static_cast<TJsonBase*>(&TJsonTree::FreshObject(*target))
                                                : static_cast<TJsonBase*>(&TJsonTree::FreshArray(*target));
                frames_.push_back({container, isObject, isObject ? pairs_.size() : values_.size()});
                ++p;
                continue;
            }
            if (c == '"') {
                bool escaped = false;
                const size_t q = StringEnd(t, p, n, escaped);
                if (q == std::string_view::npos) break;
                if (!escaped) {
                    TJsonTree::FreshString(*target, t.substr(p + 1, q - p - 1));
                } else {
                    std::string& text = unescaped_;
                    text.clear();
                    if (!TryAppendJsonUnescaped(text, t.substr(p + 1, q - p - 1))) break;
                    TJsonTree::FreshString(*target, text);
                }
                p = q + 1;
            } else {
                size_t q = p;
                while (q < n && !kTokenEnd[static_cast<unsigned char>(t[q])]) ++q;
                if (q == p) break;
                double number = 0;
                const TJsonScalar kind = DetectJsonScalar(t.substr(p, q - p), number);
                if (kind == TJsonScalar::Invalid) break;
                if (kind == TJsonScalar::Number) {
                    TJsonTree::SetNumber(*target, number);
                } else if (kind == TJsonScalar::Null) {
                    TJsonTree::SetNull(*target);
                } else {
                    TJsonTree::SetBoolean(*target, kind == TJsonScalar::True);
                }
                p = q;
            }
            afterValue = true;
            continue;
        }

        // t[p] closes the innermost open container (an empty inner text, or the empty piece after a
        // trailing comma, which is dropped).
        const Frame frame = frames_.back();
        frames_.pop_back();
        if (frame.isObject) {
            auto& members = TJsonTree::Members(*static_cast<TJsonObject*>(frame.node));
            members.assign(pairs_.begin() + static_cast<std::ptrdiff_t>(frame.mark), pairs_.end());
            pairs_.resize(frame.mark);
        } else {
            auto& elements = TJsonTree::Elements(*static_cast<TJsonArray*>(frame.node));
            elements.assign(values_.begin() + static_cast<std::ptrdiff_t>(frame.mark), values_.end());
            values_.resize(frame.mark);
        }
        ++p;
        if (frames_.empty()) {
            // The root counts only when its closer is the last character of its text.
            if (p == n) return true;
            TJsonTree::DestroyChildren(root);
            return false;
        }
        afterValue = true;
    }
    DiscardScratch();
    return false;
}

void ExactLimitCheck(const TJsonBase& node, std::string_view text) {
    // The exact path numbers positions in 32 bits.
    if (text.size() >= std::numeric_limits<uint32_t>::max()) {
        TJsonTree::RaiseParseError(node, node.MemberName(), text.substr(0, 100));
    }
}

void ParseContainerPiece(TJsonBase& container, std::string_view text, size_t a, size_t b, TJsonParsePath path) {
    if (path == TJsonParsePath::Auto) {
        FastParser fast;
        if (fast.Parse(container, text, a, b)) return;
    }
    ExactLimitCheck(container, text);
    ExactParser exact(text, a + 1);
    exact.ParseContainer(container, a, b);
}

}  // namespace

void ParseJsonDocument(TFastJSON& document, std::string_view text, TJsonParsePath path) {
    document.Clear();
    size_t s = 0;
    size_t e = text.size();
    TrimRange(text, s, e);
    TJsonBase* root = nullptr;
    if (IsArrayPiece(text, s, e)) {
        root = &TJsonTree::MakeRootArray(document);
    } else if (IsObjectPiece(text, s, e)) {
        root = &TJsonTree::MakeRootObject(document);
    } else {
        if (document.Lenient()) return;
        TJsonTree::RaiseParseError(document, {}, text.substr(s, e - s));
    }
    ParseContainerPiece(*root, text, s, e, path);
}

void ParseJsonValue(TJsonValue& value, std::string_view text, TJsonParsePath path) {
    value.Clear();
    size_t s = 0;
    size_t e = text.size();
    TrimRange(text, s, e);
    if (IsObjectPiece(text, s, e)) {
        ParseContainerPiece(TJsonTree::MakeObject(value), text, s, e, path);
    } else if (IsArrayPiece(text, s, e)) {
        ParseContainerPiece(TJsonTree::MakeArray(value), text, s, e, path);
    } else {
        SetScalar(value, text.substr(s, e - s));
    }
}

void ParseJsonArray(TJsonArray& array, std::string_view text, TJsonParsePath path) {
    array.Clear();
    size_t s = 0;
    size_t e = text.size();
    TrimRange(text, s, e);
    if (!IsArrayPiece(text, s, e)) TJsonTree::RaiseParseError(array, array.MemberName(), text.substr(s, e - s));
    ParseContainerPiece(array, text, s, e, path);
}

void ParseJsonObject(TJsonObject& object, std::string_view text, TJsonParsePath path) {
    object.Clear();
    size_t s = 0;
    size_t e = text.size();
    TrimRange(text, s, e);
    if (!IsObjectPiece(text, s, e)) TJsonTree::RaiseParseError(object, object.MemberName(), text.substr(s, e - s));
    ParseContainerPiece(object, text, s, e, path);
}

void ParseJsonMember(TJsonPair& pair, std::string_view text) {
    pair.Value().Clear();
    size_t s = 0;
    size_t e = text.size();
    TrimRange(text, s, e);
    ExactLimitCheck(pair, text);
    ExactParser exact(text, s);
    exact.ParseMember(pair, s, e);
}

}  // namespace zr
