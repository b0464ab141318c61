#include "data/json/UJsonWriter.h"

#include "data/json/UJsonText.h"
#include "data/json/UJsonTree.h"

#include <cstring>
#include <utility>
#include <vector>

namespace zr {
namespace {

void WriteQuoted(TJsonWriter& out, std::string_view text) {
    char* start = out.Reserve(text.size() * 6 + 2);
    char* p = start;
    *p++ = '"';
    p = WriteJsonEscaped(p, text);
    *p++ = '"';
    out.Commit(static_cast<size_t>(p - start));
}

}  // namespace

// ---- TJSONFormatter ----

std::string_view TJSONFormatter::IndentationFor(int level) {
    // Level 5 is six blanks and level 6 seven: the layout of the files the host reads back.
    switch (level) {
        case 1: return " ";
        case 2: return "  ";
        case 3: return "   ";
        case 4: return "    ";
        case 5: return "      ";
        case 6: return "       ";
        default: return {};
    }
}

// ---- TJsonWriter ----

namespace {
// A text target takes its bytes in 64 KB steps: large enough to cost nothing per piece, small enough
// that the buffer stays in the cache.
constexpr size_t kTextBufferBytes = 64 * 1024;
}  // namespace

TJsonWriter::TJsonWriter(std::string& target)
    : target_(&target), buffer_(kTextBufferBytes, '\0'), data_(buffer_.data()), capacity_(buffer_.size()),
      alreadyWritten_(!target.empty()) {}

TJsonWriter::TJsonWriter(std::function<void(std::string_view)> flush, bool alreadyWritten, size_t bufferSize)
    : flush_(std::move(flush)), buffer_(bufferSize == 0 ? 1 : bufferSize, '\0'), data_(buffer_.data()),
      capacity_(buffer_.size()), alreadyWritten_(alreadyWritten) {}

TJsonWriter::~TJsonWriter() {
    if (target_ != nullptr) target_->append(data_, used_);
}

void TJsonWriter::Write(std::string_view bytes) {
    std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    Commit(bytes.size());
}

char* TJsonWriter::MakeRoom(size_t count) {
    Flush();
    if (capacity_ - used_ < count) {
        // One piece larger than the buffer (a long text): the buffer grows to hold it.
        buffer_.resize(used_ + count);
        data_ = buffer_.data();
        capacity_ = buffer_.size();
    }
    return data_ + used_;
}

void TJsonWriter::Flush() {
    if (used_ == 0) return;
    const size_t count = used_;
    used_ = 0;
    flushed_ += count;
    if (target_ != nullptr) {
        target_->append(data_, count);
    } else if (flush_) {
        flush_(std::string_view(data_, count));
    }
}

void TJsonBase::WriteTo(TJsonWriter& out, TJSONFormatter* formatter) const { TJsonTree::Write(*this, out, formatter); }

std::string TJsonBase::ToText(bool formatted) const {
    // The text collects in 64 KB pieces and is put together once at its final size: a text grown by
    // doubling copies and touches every byte about three times.
    std::vector<std::string> pieces;
    size_t total = 0;
    {
        TJsonWriter out(
            [&](std::string_view bytes) {
                pieces.emplace_back(bytes);
                total += bytes.size();
            },
            false, 64 * 1024);
        if (formatted) {
            TJSONFormatter formatter;
            WriteTo(out, &formatter);
        } else {
            WriteTo(out, nullptr);
        }
        out.Flush();
    }
    if (pieces.size() == 1) return std::move(pieces.front());
    std::string text;
    text.reserve(total);
    for (const std::string& piece : pieces) text += piece;
    return text;
}

void TJsonTree::Write(const TJsonBase& node, TJsonWriter& out, TJSONFormatter* formatter) {
    using NodeType = TJsonBase::NodeType;
    // One frame per open object or array: the container and the position of its next child.
    struct Frame {
        const TJsonBase* container;
        size_t next;
    };
    std::vector<Frame> open;
    // The line break and the indentation of the current level, written before members and closers.
    std::string lineIndent;
    auto levelChanged = [&]() {
        lineIndent = formatter->LineBreak();
        lineIndent += formatter->Indentation();
    };
    if (formatter != nullptr) levelChanged();

    auto openContainer = [&](const TJsonBase* container) {
        if (container->type_ == NodeType::Object) {
            if (formatter != nullptr) out.Write(out.NothingWritten() ? formatter->Indentation() : lineIndent);
            out.Put('{');
        } else {
            if (formatter != nullptr) {
                formatter->IncLevel();
                levelChanged();
            }
            out.Put('[');
        }
        open.push_back({container, 0});
    };
    // Writes a value: a scalar at once, a container by opening it.
    auto writeValue = [&](const TJsonValue& value) {
        switch (value.kind_) {
            case jvNone:
            case jvNull: out.Write("null"); break;
            case jvString: WriteQuoted(out, value.Text()); break;
            case jvNumber: {
                char* start = out.Reserve(kMaxJsonNumberText);
                out.Commit(static_cast<size_t>(WriteJsonNumber(start, value.number_) - start));
                break;
            }
            case jvBoolean: out.Write(value.boolean_ ? std::string_view("true") : std::string_view("false")); break;
            case jvObject:
            case jvArray: openContainer(value.container_); break;
        }
    };

    switch (node.type_) {
        case NodeType::Value: writeValue(static_cast<const TJsonValue&>(node)); break;
        case NodeType::Pair: {
            const auto& pair = static_cast<const TJsonPair&>(node);
            WriteQuoted(out, pair.name_);
            out.Put(':');
            writeValue(pair.value_);
            break;
        }
        case NodeType::Array:
        case NodeType::Object: openContainer(&node); break;
        case NodeType::Document: {
            const auto& document = static_cast<const TFastJSON&>(node);
            if (document.root_ != nullptr) openContainer(document.root_);
            break;
        }
    }

    while (!open.empty()) {
        Frame& frame = open.back();
        if (frame.container->type_ == NodeType::Object) {
            const auto& members = static_cast<const TJsonObject*>(frame.container)->members_;
            if (frame.next < members.size()) {
                const TJsonPair& pair = *members[frame.next];
                // A document is larger than the caches: asking early for the members to come hides the wait.
                if (frame.next + 4 < members.size()) {
                    const char* ahead = reinterpret_cast<const char*>(members[frame.next + 4]);
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                }
                // [","] line break, indentation, quoted name, colon: one reservation for all of it.
                char* start = out.Reserve(lineIndent.size() + pair.name_.size() * 6 + 4);
                char* p = start;
                if (frame.next > 0) *p++ = ',';
                ++frame.next;  // before writeValue: opening a container invalidates `frame`
                std::memcpy(p, lineIndent.data(), lineIndent.size());
                p += lineIndent.size();
                *p++ = '"';
                p = WriteJsonEscaped(p, pair.name_);
                *p++ = '"';
                *p++ = ':';
                out.Commit(static_cast<size_t>(p - start));
                writeValue(pair.value_);
            } else {
                out.Write(lineIndent);
                out.Put('}');
                open.pop_back();
            }
        } else {
            const auto& elements = static_cast<const TJsonArray*>(frame.container)->elements_;
            if (frame.next < elements.size()) {
                const TJsonValue& element = *elements[frame.next];
                if (frame.next > 0) out.Put(',');
                ++frame.next;
                writeValue(element);
            } else {
                if (formatter != nullptr) {
                    out.Write(lineIndent);
                    out.Put(']');
                    out.Write(formatter->LineBreak());
                    formatter->DecLevel();
                    levelChanged();
                } else {
                    out.Put(']');
                }
                open.pop_back();
            }
        }
    }
}

}  // namespace zr
