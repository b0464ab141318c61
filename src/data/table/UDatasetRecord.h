// How an in-memory table keeps its records: each record is one contiguous block (a header, one 8-byte slot
// per field, the null bits, then the bytes of its texts), allocated from the table's record store. Numbers
// need no allocation of their own, a record's texts lie next to its numbers, and sorting moves pointers.
// A null value has a zero slot, so it reads as 0 or as the empty text without looking at the null bits.
#pragma once

#include "data/table/UFieldTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// Record status.
constexpr uint8_t kRecordCreated = 0;
constexpr uint8_t kRecordEdited = 1;
constexpr uint8_t kRecordAdded = 2;

// The list of records holds at most this many entries.
constexpr int kMaxListSize = 134217727;

struct TRecord {
    uint32_t key;    // 28-bit record key, fixed when the record is created
    uint32_t bytes;  // size of the whole block
    uint8_t status;
    uint8_t reserved[7];
    // followed by: uint64_t slots[fieldCount]; uint8_t nulls[(fieldCount + 7) / 8]; text bytes
};
static_assert(sizeof(TRecord) == 16);

// Where the values of the records of one table lie.
struct TRecordLayout {
    std::vector<TValueKind> kinds;
    std::vector<TFieldType> types;
    size_t nullsOffset = sizeof(TRecord);
    size_t textOffset = sizeof(TRecord);

    void Build(const std::vector<TFieldType>& fieldTypes);
    int FieldCount() const { return static_cast<int>(kinds.size()); }
};

inline uint64_t RecordSlot(const TRecord* record, int field) {
    uint64_t slot;
    std::memcpy(&slot, reinterpret_cast<const char*>(record + 1) + 8 * static_cast<size_t>(field), 8);
    return slot;
}
inline bool RecordIsNull(const TRecordLayout& layout, const TRecord* record, int field) {
    const auto* nulls = reinterpret_cast<const uint8_t*>(record) + layout.nullsOffset;
    return (nulls[field >> 3] >> (field & 7)) & 1;
}
inline int64_t RecordInteger(const TRecord* record, int field) {
    return static_cast<int64_t>(RecordSlot(record, field));
}
inline double RecordFloat(const TRecord* record, int field) {
    double value;
    const uint64_t slot = RecordSlot(record, field);
    std::memcpy(&value, &slot, 8);
    return value;
}
inline bool RecordBoolean(const TRecord* record, int field) { return RecordSlot(record, field) != 0; }
// A text slot holds the offset of the bytes from the start of the block (low half) and their length.
inline std::string_view RecordText(const TRecord* record, int field) {
    const uint64_t slot = RecordSlot(record, field);
    return {reinterpret_cast<const char*>(record) + static_cast<uint32_t>(slot), static_cast<size_t>(slot >> 32)};
}

// The values of one record while it is being built or edited. A text is either held by the buffer or,
// while a load builds a record from a stream that lies in memory, a view of that memory.
class TRecordBuffer {
public:
    // All fields null.
    void Reset(const TRecordLayout& layout);
    void LoadFrom(const TRecordLayout& layout, const TRecord* record);

    bool IsNull(int field) const { return nulls_[static_cast<size_t>(field)] != 0; }
    int64_t Integer(int field) const { return static_cast<int64_t>(slots_[static_cast<size_t>(field)]); }
    double Float(int field) const;
    bool Boolean(int field) const { return slots_[static_cast<size_t>(field)] != 0; }
    std::string_view Text(int field) const { return views_[static_cast<size_t>(field)]; }

    void SetNull(int field);
    void SetInteger(int field, int64_t value);
    void SetFloat(int field, double value);
    void SetBoolean(int field, bool value);
    // Copies the text.
    void SetText(int field, std::string_view value);
    // Keeps only the view: the bytes must stay where they are until the record is built.
    void SetTextView(int field, std::string_view value);

private:
    friend class TRecordStore;
    std::vector<uint64_t> slots_;
    std::vector<uint8_t> nulls_;
    std::vector<std::string> texts_;
    std::vector<std::string_view> views_;
};

// Owns the record blocks of one table: bump allocation in chunks that grow with the table (up to 32 MB,
// from the bulk memory), so that a load of a million records does not make a million heap allocations
// and small tables stay small. Blocks of replaced or deleted records stay until the store is cleared or
// compacted.
class TRecordStore {
public:
    TRecordStore() = default;
    ~TRecordStore();
    TRecordStore(TRecordStore&& other) noexcept;
    TRecordStore& operator=(TRecordStore&& other) noexcept;
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    // A new block holding the buffer's values. Throws EDatabaseError when a record exceeds 4 GB.
    TRecord* Build(const TRecordLayout& layout, const TRecordBuffer& buffer, uint32_t key, uint8_t status);
    // The block is no longer used.
    void Release(const TRecord* record) { wasted_ += record->bytes; }
    // Copies the given records into fresh chunks and frees the old ones; the pointers are replaced.
    void Compact(TRecord** records, size_t count);
    // Whether so much space is unused that a compaction pays.
    bool ShouldCompact() const;
    void Clear();

private:
    struct Chunk {
        char* memory;
        size_t bytes;
    };
    char* Allocate(size_t bytes);
    void FreeChunks();

    std::vector<Chunk> chunks_;
    char* free_ = nullptr;
    size_t left_ = 0;
    size_t nextChunk_ = 0;  // size of the next chunk; 0 before the first
    size_t used_ = 0;
    size_t wasted_ = 0;
};

// The ordered record list, with the capacity rules of the host's lists: it grows by a quarter above 64
// entries, by 16 from 9 to 64, by 4 below that, and holds at most kMaxListSize entries.
class TRecordList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    int Capacity() const { return capacity_; }
    // Throws "Die Kapazität der Liste ist erschöpft (%d)" below the count or above the maximum.
    void SetCapacity(int capacity);
    // Throws "Zu viele Einträge in der Liste (%d)" below 0 or above the maximum; new entries are null.
    void SetCount(int count);
    // Throw "Der Index der Liste überschreitet das Maximum (%d)" for an index outside the list
    // (Insert accepts Count as well).
    TRecord* Get(int index) const;
    void Put(int index, TRecord* record);
    void Insert(int index, TRecord* record);
    void Delete(int index);
    void Add(TRecord* record);
    void Clear();

    TRecord* operator[](int index) const { return items_[static_cast<size_t>(index)]; }
    TRecord** Data() { return items_.data(); }
    TRecord* const* Data() const { return items_.data(); }

private:
    void Grow();
    void CheckIndex(int index, int limit) const;

    std::vector<TRecord*> items_;
    int capacity_ = 0;
};

// A new 28-bit record key (random, as the host's temporary numbers are).
uint32_t NewRecordKey();

}  // namespace zr
