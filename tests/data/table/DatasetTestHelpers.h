// Helpers shared by the in-memory table and content stream tests.
#pragma once

#include "data/table/UVirtualDataset.h"
#include "platform/UStream.h"

#include "support/TestExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace zr {

inline void PrintTo(const TFieldDef& def, std::ostream* out) {
    *out << "{\"" << def.name << "\", " << static_cast<int>(def.dataType) << ", " << def.size << "}";
}

}  // namespace zr

namespace zr::test {

// Bytes from numbers and texts: Bytes({0x54, 0x50}) + "abc".
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

inline std::string Line(const std::string& name, int type, int size) {
    return "\"" + name + "\",\"" + std::to_string(type) + "\",\"" + std::to_string(size) + "\"\r\n";
}

inline std::unique_ptr<TVirtualDataSet> MakeTable(std::string_view structure) {
    return TVirtualDataSet::CreateFromStructure(structure);
}

// A stream that lies nowhere in memory and hands out at most `chunk` bytes per read, so that readers
// take their buffered path with values split across reads.
class TChunkedStream : public TStream {
public:
    TChunkedStream(std::string bytes, size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
    size_t Read(void* buffer, size_t count) override {
        const auto size = static_cast<int64_t>(bytes_.size());
        if (position_ >= size) return 0;
        const size_t n = std::min({count, chunk_, static_cast<size_t>(size - position_)});
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += static_cast<int64_t>(n);
        return n;
    }
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        int64_t base = origin == TSeekOrigin::Beginning ? 0 : origin == TSeekOrigin::Current ? position_ : Size();
        position_ = std::max<int64_t>(0, base + offset);
        return position_;
    }
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    void SetSize(int64_t) override {}

private:
    std::string bytes_;
    size_t chunk_;
};

}  // namespace zr::test
