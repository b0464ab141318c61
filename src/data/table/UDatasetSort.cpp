/*
 * Sorts record pointers by one field with a comparer chosen once per sort and a stable top-down
 * merge sort. TRecordComparer picks one of four orders at construction from the field's type and
 * value kind, so each comparison is a switch plus slot reads. MergeSortRecords allocates one
 * scratch array and hands it to SortRange, which recurses down to insertion-sorted runs and merges
 * them back upward. Only pointers move, never the record blocks.
 */
#include "data/table/UDatasetSort.h"

#include "data/table/UNaturalOrder.h"

#include <vector>

namespace zr {
namespace {

constexpr size_t kInsertionRun = 16;

// A boolean sorts by the text it shows.
std::string_view BooleanText(const TRecordLayout& layout, const TRecord* record, int field) {
    // Checked before the slot because a null boolean has a zero slot and would otherwise read as
    // "False". The empty text puts nulls ahead of both values in ascending order.
    if (RecordIsNull(layout, record, field)) return {};
    return RecordBoolean(record, field) ? "True" : "False";
}

template <typename T>
int CompareValues(T a, T b) {
    // Gives -1, 0 or 1. For floats a NaN is neither greater nor less, so it compares equal to any
    // value.
    return (a > b) - (a < b);
}

void InsertionSort(TRecord** items, size_t count, const TRecordComparer& compare) {
    for (size_t i = 1; i < count; ++i) {
        TRecord* item = items[i];
        size_t j = i;
        while (j > 0 && compare(item, items[j - 1]) < 0) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = item;
    }
}

void SortRange(TRecord** items, size_t count, TRecord** scratch, const TRecordComparer& compare) {
    if (count <= kInsertionRun) {
        InsertionSort(items, count, compare);
        return;
    }
    // For 40 records: halves of 20, each split into runs of 10 that insertion sorts. A left half
    // never exceeds count / 2 of the whole sort, so the scratch array always fits it.
    const size_t half = count / 2;
    SortRange(items, half, scratch, compare);
    SortRange(items + half, count - half, scratch, compare);
    // Already in order across the middle: nothing to merge.
    if (compare(items[half], items[half - 1]) >= 0) return;
    std::copy(items, items + half, scratch);
    size_t left = 0;
    size_t right = half;
    size_t out = 0;
    while (left < half && right < count) {
        // Ties take the left record first: that keeps the sort stable.
        if (compare(items[right], scratch[left]) < 0) {
            items[out++] = items[right++];
        } else {
            items[out++] = scratch[left++];
        }
    }
    while (left < half) items[out++] = scratch[left++];
}

}  // namespace

TRecordComparer::TRecordComparer(const TRecordLayout& layout, int field, bool descending)
    : field_(field), order_(Order::Natural), descending_(descending), layout_(&layout) {
    const TFieldType type = layout.types[static_cast<size_t>(field)];
    // Integer types are tested first. Every other Float kind (floats, amounts, dates) compares by
    // value, booleans by their shown text, and all the rest, ftADT included, by natural text
    // order.
    if (IsIntegerType(type)) {
        order_ = Order::Integer;
    } else if (layout.kinds[static_cast<size_t>(field)] == TValueKind::Float) {
        order_ = Order::Float;
    } else if (type == ftBoolean) {
        order_ = Order::NaturalOfBoolean;
    }
}

int TRecordComparer::operator()(const TRecord* a, const TRecord* b) const {
    int result;
    switch (order_) {
        case Order::Integer: result = CompareValues(RecordInteger(a, field_), RecordInteger(b, field_)); break;
        case Order::Float: result = CompareValues(RecordFloat(a, field_), RecordFloat(b, field_)); break;
        case Order::NaturalOfBoolean:
            result = NaturalCompareText(BooleanText(*layout_, a, field_), BooleanText(*layout_, b, field_));
            break;
        default: result = NaturalCompareText(RecordText(a, field_), RecordText(b, field_)); break;
    }
    return descending_ ? -result : result;
}

void MergeSortRecords(TRecord** records, size_t count, const TRecordComparer& compare) {
    if (count < 2) return;
    std::vector<TRecord*> scratch(count / 2);
    SortRange(records, count, scratch.data(), compare);
}

}  // namespace zr
