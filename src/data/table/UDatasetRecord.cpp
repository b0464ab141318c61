/*
 * Stores table records as packed memory blocks. Each block holds a TRecord header, one 8-byte slot
 * per field, a null bitmap and then the text bytes. TRecordBuffer holds one editable record, and
 * TRecordStore::Build packs it into a block. The block is carved from large chunks that are freed
 * all at once, so records are never freed one by one; Compact copies the live ones into a fresh
 * store. TRecordList keeps the record pointers in table order with its own capacity rules, and
 * NewRecordKey gives each record a random key.
 */
#include "data/table/UDatasetRecord.h"

#include "data/table/UDatasetErrors.h"
#include "platform/UBulkMemory.h"

#include <algorithm>
#include <random>

namespace zr {
namespace {

// The first chunk is 64 KiB; later chunks double up to 32 MiB.
constexpr size_t kFirstChunkBytes = size_t{64} << 10;
constexpr size_t kLargestChunkBytes = size_t{32} << 20;

// Rounds up to a multiple of 8, so that slots stay 8-byte aligned: 13 gives 16 and 16 stays 16.
size_t AlignUp(size_t n) { return (n + 7) & ~size_t{7}; }

}  // namespace

void TRecordLayout::Build(const std::vector<TFieldType>& fieldTypes) {
    types = fieldTypes;
    kinds.clear();
    for (TFieldType type : fieldTypes) kinds.push_back(ValueKindOf(type));
    // Example with 3 fields: 24 bytes of slots after the header, and a 1-byte bitmap, since
    // (3+7)/8 is 1. Ten fields need 2 bitmap bytes.
    nullsOffset = sizeof(TRecord) + 8 * kinds.size();
    textOffset = nullsOffset + (kinds.size() + 7) / 8;
}

void TRecordBuffer::Reset(const TRecordLayout& layout) {
    const size_t n = layout.kinds.size();
    slots_.assign(n, 0);
    // A reset buffer has every field null. texts_ is only resized, which keeps old string storage,
    // while the views are cleared.
    nulls_.assign(n, 1);
    texts_.resize(n);
    views_.assign(n, std::string_view());
}

void TRecordBuffer::LoadFrom(const TRecordLayout& layout, const TRecord* record) {
    Reset(layout);
    for (int i = 0; i < layout.FieldCount(); ++i) {
        const auto field = static_cast<size_t>(i);
        nulls_[field] = RecordIsNull(layout, record, i) ? 1 : 0;
        if (layout.kinds[field] == TValueKind::Text) {
            // The text is copied into the buffer, so edits do not depend on the record's memory.
            texts_[field].assign(RecordText(record, i));
            views_[field] = texts_[field];
        } else {
            slots_[field] = RecordSlot(record, i);
        }
    }
}

double TRecordBuffer::Float(int field) const {
    double value;
    // memcpy reads the slot's bits as a double without breaking aliasing rules.
    std::memcpy(&value, &slots_[static_cast<size_t>(field)], 8);
    return value;
}

void TRecordBuffer::SetNull(int field) {
    const auto i = static_cast<size_t>(field);
    nulls_[i] = 1;
    slots_[i] = 0;
    // The view is cleared so that Build copies no text; the owned string is left as it is.
    views_[i] = std::string_view();
}

void TRecordBuffer::SetInteger(int field, int64_t value) {
    const auto i = static_cast<size_t>(field);
    nulls_[i] = 0;
    slots_[i] = static_cast<uint64_t>(value);
}

void TRecordBuffer::SetFloat(int field, double value) {
    const auto i = static_cast<size_t>(field);
    nulls_[i] = 0;
    std::memcpy(&slots_[i], &value, 8);
}

void TRecordBuffer::SetBoolean(int field, bool value) {
    const auto i = static_cast<size_t>(field);
    nulls_[i] = 0;
    slots_[i] = value ? 1 : 0;
}

void TRecordBuffer::SetText(int field, std::string_view value) {
    const auto i = static_cast<size_t>(field);
    nulls_[i] = 0;
    texts_[i].assign(value);
    views_[i] = texts_[i];
}

void TRecordBuffer::SetTextView(int field, std::string_view value) {
    const auto i = static_cast<size_t>(field);
    nulls_[i] = 0;
    // No copy is made: the viewed bytes must stay alive until Build has copied them.
    views_[i] = value;
}

TRecordStore::~TRecordStore() { FreeChunks(); }

TRecordStore::TRecordStore(TRecordStore&& other) noexcept { *this = std::move(other); }

TRecordStore& TRecordStore::operator=(TRecordStore&& other) noexcept {
    if (this == &other) return *this;
    // This store's chunks are freed first. `other` is left empty, so its destructor frees nothing
    // twice.
    FreeChunks();
    chunks_ = std::move(other.chunks_);
    free_ = other.free_;
    left_ = other.left_;
    nextChunk_ = other.nextChunk_;
    used_ = other.used_;
    wasted_ = other.wasted_;
    other.chunks_.clear();
    other.free_ = nullptr;
    other.left_ = other.nextChunk_ = other.used_ = other.wasted_ = 0;
    return *this;
}

void TRecordStore::FreeChunks() {
    for (const Chunk& chunk : chunks_) FreeBulk(chunk.memory, chunk.bytes);
    chunks_.clear();
}

char* TRecordStore::Allocate(size_t bytes) {
    bytes = AlignUp(bytes);
    if (bytes > left_) {
        // Chunks double as the table grows; a record too large for the next chunk gets one of its own
        // and the current chunk stays in use.
        const size_t chunkBytes = nextChunk_ == 0 ? kFirstChunkBytes : nextChunk_;
        // Example: with a 64 KiB next chunk, a 20 KiB record exceeds 16 KiB and gets its own
        // chunk. free_ and left_ stay as they were, so small records keep filling the current
        // chunk.
        if (bytes > chunkBytes / 4) {
            chunks_.push_back(Chunk{static_cast<char*>(AllocateBulk(bytes)), bytes});
            used_ += bytes;
            return chunks_.back().memory;
        }
        chunks_.push_back(Chunk{static_cast<char*>(AllocateBulk(chunkBytes)), chunkBytes});
        // Any space still left in the old chunk is no longer used.
        free_ = chunks_.back().memory;
        left_ = chunkBytes;
        nextChunk_ = std::min(chunkBytes * 2, kLargestChunkBytes);
    }
    char* block = free_;
    free_ += bytes;
    left_ -= bytes;
    used_ += bytes;
    return block;
}

TRecord* TRecordStore::Build(const TRecordLayout& layout, const TRecordBuffer& buffer, uint32_t key,
                             uint8_t status) {
    const size_t n = layout.kinds.size();
    size_t total = layout.textOffset;
    for (size_t i = 0; i < n; ++i) {
        if (layout.kinds[i] == TValueKind::Text) total += buffer.views_[i].size();
    }
    // The total is checked before the uint32_t cast, with room for AlignUp to add up to 7 bytes.
    if (total > UINT32_MAX - 8) throw EDatabaseError(kMsgRecordTooLarge);
    char* block = Allocate(total);
    auto* record = reinterpret_cast<TRecord*>(block);
    record->key = key;
    // The aligned size is stored so that Compact copies the whole block and keeps the next one
    // aligned.
    record->bytes = static_cast<uint32_t>(AlignUp(total));
    record->status = status;
    std::memset(record->reserved, 0, sizeof(record->reserved));
    char* slots = block + sizeof(TRecord);
    auto* nulls = reinterpret_cast<uint8_t*>(block + layout.nullsOffset);
    // The bitmap is zeroed because chunk memory is reused, and bits are only ever set below.
    std::memset(nulls, 0, layout.textOffset - layout.nullsOffset);
    size_t textAt = layout.textOffset;
    for (size_t i = 0; i < n; ++i) {
        uint64_t slot = buffer.slots_[i];
        if (buffer.nulls_[i] != 0) {
            // Field i uses bit i&7 of byte i>>3: field 10 is bit 2 of byte 1.
            nulls[i >> 3] = static_cast<uint8_t>(nulls[i >> 3] | (1u << (i & 7)));
            slot = 0;
        } else if (layout.kinds[i] == TValueKind::Text) {
            const std::string_view text = buffer.views_[i];
            std::memcpy(block + textAt, text.data(), text.size());
            // Length in the high 32 bits, offset from the block start in the low 32. For example,
            // a 5-byte text at offset 40 gives (5<<32)|40. Empty text and null both store slot 0;
            // only the bitmap tells them apart.
            slot = text.empty() ? 0 : (static_cast<uint64_t>(text.size()) << 32) | textAt;
            textAt += text.size();
        }
        std::memcpy(slots + 8 * i, &slot, 8);
    }
    return record;
}

void TRecordStore::Compact(TRecord** records, size_t count) {
    TRecordStore fresh;
    for (size_t i = 0; i < count; ++i) {
        // Records are copied in array order and the array is updated. Records not in the array are
        // dropped, and any other pointer to an old block is no longer valid once the old chunks
        // are freed.
        char* block = fresh.Allocate(records[i]->bytes);
        std::memcpy(block, records[i], records[i]->bytes);
        records[i] = reinterpret_cast<TRecord*>(block);
    }
    *this = std::move(fresh);
}

// Compaction pays off only past 4 MiB of waste that is also more than half of what is used: for
// example, 6 MiB wasted of 10 MiB used.
bool TRecordStore::ShouldCompact() const { return wasted_ > (size_t{4} << 20) && wasted_ * 2 > used_; }

void TRecordStore::Clear() { *this = TRecordStore(); }

void TRecordList::CheckIndex(int index, int limit) const {
    // The limit is exclusive; Insert passes Count()+1, so inserting at the end is allowed.
    if (index < 0 || index >= limit) throw EDatabaseError(FormatDatasetMessage(kMsgListIndexError, index));
}

void TRecordList::SetCapacity(int capacity) {
    if (capacity < Count() || capacity > kMaxListSize) {
        throw EDatabaseError(FormatDatasetMessage(kMsgListCapacityError, capacity));
    }
    // capacity_ is kept apart from the vector's capacity. Shrinking copies into a vector reserved
    // to the smaller size.
    if (capacity > static_cast<int>(items_.capacity())) {
        items_.reserve(static_cast<size_t>(capacity));
    } else if (capacity < capacity_) {
        std::vector<TRecord*> smaller;
        smaller.reserve(static_cast<size_t>(capacity));
        smaller.assign(items_.begin(), items_.end());
        items_.swap(smaller);
    }
    capacity_ = capacity;
}

void TRecordList::SetCount(int count) {
    if (count < 0 || count > kMaxListSize) throw EDatabaseError(FormatDatasetMessage(kMsgListCountError, count));
    if (count > capacity_) SetCapacity(count);
    items_.resize(static_cast<size_t>(count), nullptr);
}

void TRecordList::Grow() {
    // Growth is 4 while the capacity is at most 8, 16 up to 64, then a quarter: 100 grows to 125.
    int delta = 4;
    if (capacity_ > 64) {
        delta = capacity_ / 4;
    } else if (capacity_ > 8) {
        delta = 16;
    }
    const int64_t wanted = static_cast<int64_t>(capacity_) + delta;
    // The cap of kMaxListSize+1 makes a full list fail in SetCapacity with the capacity error.
    SetCapacity(static_cast<int>(std::min<int64_t>(wanted, int64_t{kMaxListSize} + 1)));
}

TRecord* TRecordList::Get(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)];
}

void TRecordList::Put(int index, TRecord* record) {
    CheckIndex(index, Count());
    items_[static_cast<size_t>(index)] = record;
}

void TRecordList::Insert(int index, TRecord* record) {
    CheckIndex(index, Count() + 1);
    if (Count() == capacity_) Grow();
    items_.insert(items_.begin() + index, record);
}

void TRecordList::Delete(int index) {
    CheckIndex(index, Count());
    items_.erase(items_.begin() + index);
}

void TRecordList::Add(TRecord* record) {
    if (Count() == capacity_) Grow();
    items_.push_back(record);
}

void TRecordList::Clear() {
    items_.clear();
    // shrink_to_fit gives the pointer array's memory back as well.
    items_.shrink_to_fit();
    capacity_ = 0;
}

uint32_t NewRecordKey() {
    // A splitmix64 sequence from a random start: cheap enough for a million records per load.
    thread_local uint64_t state = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keys lie from 0 to 0x0FFFFFFF (28 bits).
    return static_cast<uint32_t>(z & 0x0FFFFFFF);
}

}  // namespace zr
