// Writing JSON text: the compact form, and the formatted form with the line breaks and indentation of
// the files the host reads back. A node writes itself with TJsonBase::WriteTo (to a writer) or ToText
// (to a text), both carried out here; strings and numbers follow the text rules of UJsonText.h.
#pragma once

#include "data/json/UFastJSON.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zr {

// Pretty-printing state: line break and indentation level (never below 0).
class TJSONFormatter {
public:
    // CR LF and level 2, the layout of every saved document.
    TJSONFormatter() = default;
    TJSONFormatter(std::string lineBreak, int level) : lineBreak_(std::move(lineBreak)), level_(level < 0 ? 0 : level) {}
    const std::string& LineBreak() const { return lineBreak_; }
    int Level() const { return level_; }
    void IncLevel() { ++level_; }
    void DecLevel() { if (level_ > 0) --level_; }
    // Blanks for a level: 1..4 that many, 5 six, 6 seven, any other level none.
    static std::string_view IndentationFor(int level);
    std::string_view Indentation() const { return IndentationFor(level_); }

private:
    std::string lineBreak_ = "\r\n";
    int level_ = 2;
};

// Where written JSON text goes: through a buffer, appended to a text or handed to a stream or a file.
class TJsonWriter {
public:
    // Appends to `target` (at every Flush and when the writer ends); "nothing written yet" holds while
    // `target` is empty.
    explicit TJsonWriter(std::string& target);
    // Hands the bytes to `flush` whenever the next piece would not fit into `bufferSize` bytes, and on
    // Flush; `alreadyWritten` tells whether the destination held bytes before (the formatter then starts
    // with a line break).
    TJsonWriter(std::function<void(std::string_view)> flush, bool alreadyWritten, size_t bufferSize = 16384);
    // Flushes what is left into a text target; a stream or file must be flushed by the caller.
    ~TJsonWriter();
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    void Write(std::string_view bytes);
    void Put(char c) { *Reserve(1) = c; Commit(1); }
    // Room for at least `count` bytes at the write position; Commit(n) after writing n of them there.
    char* Reserve(size_t count) { return capacity_ - used_ >= count ? data_ + used_ : MakeRoom(count); }
    void Commit(size_t count) { used_ += count; }
    bool NothingWritten() const { return !alreadyWritten_ && flushed_ == 0 && used_ == 0; }
    // Hands the buffered bytes on; throws what the stream or file throws.
    void Flush();

private:
    char* MakeRoom(size_t count);

    std::string* target_ = nullptr;
    std::function<void(std::string_view)> flush_;
    std::string buffer_;
    char* data_ = nullptr;
    size_t used_ = 0;
    size_t capacity_ = 0;
    size_t flushed_ = 0;
    bool alreadyWritten_ = false;
};

}  // namespace zr
