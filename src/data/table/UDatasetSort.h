// Sorting the records of an in-memory table by one field: a stable merge sort that moves record pointers.
#pragma once

#include "data/table/UDatasetRecord.h"

#include <cstddef>

namespace zr {

// Compares two records by the value of one field: texts (and every type without an order of its own) in
// the natural text order, integers, floats, amounts and dates by value; null counts as the empty text or
// 0. Descending reverses the result.
class TRecordComparer {
public:
    TRecordComparer(const TRecordLayout& layout, int field, bool descending);
    // <0 when `a` comes first, 0 when they are equal, >0 otherwise.
    int operator()(const TRecord* a, const TRecord* b) const;

private:
    enum class Order { Natural, NaturalOfBoolean, Integer, Float };
    int field_;
    Order order_;
    bool descending_;
    const TRecordLayout* layout_;
};

// Sorts stably: ranges of up to 16 records by insertion, larger ones halved, sorted and merged through a
// scratch array of half the count.
void MergeSortRecords(TRecord** records, size_t count, const TRecordComparer& compare);

}  // namespace zr
