// The record a dragged invoice travels in between the finder and the final-invoice window, in the
// clipboard format "CF_BLDragDropData": 64177 bytes, a source tag, the payload (the row as JSON) and
// reserved areas, every byte not written zero.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zr {

class TVirtualDataSet;

constexpr size_t kDragDropRecordSize = 64177;
constexpr size_t kDragTagSize = 21;
constexpr size_t kDragPayloadOffset = 21;
constexpr size_t kDragPayloadSize = 64001;
// The tag the finder writes; the final-invoice window reads no other.
constexpr const char* kFinderDragTag = "TFindBox";
// The clipboard format's name, and the MIME type under which Qt carries it.
constexpr const char* kDragDropFormatName = "CF_BLDragDropData";
constexpr const char* kDragDropMimeType = "application/x-qt-windows-mime;value=\"CF_BLDragDropData\"";

// The record: the tag (at most 21 bytes) at 0, the payload at 21. A payload longer than its area is not
// written at all: the record carries the tag only.
std::string WriteDragDropRecord(std::string_view tag, std::string_view payload);

// The parts of a record as the reader takes them. Bytes missing at the end read as zero, more are ignored.
struct TDragDropContent {
    std::string Tag;      // trimmed of blanks and control characters at both ends
    std::string Payload;  // the payload area up to its first zero byte
};
TDragDropContent ReadDragDropRecord(std::string_view record);

// The payload text the final-invoice window takes from a dropped record: empty unless the tag is
// "TFindBox"; its lines joined again with CR LF after each.
std::string ReadFinderDropText(std::string_view record);

// The payload a drag of the row with that ID produces: the row as a one-row table's JSON document,
// formatted. Empty when the table has no row of that ID. The table's current row is kept.
std::string FinderDragPayload(TVirtualDataSet& dataSet, std::string_view id);

// The record a drag of the finder node with that key produces: tag "TFindBox" and FinderDragPayload (none
// when the row is missing or its payload exceeds the area).
std::string FinderDragRecord(TVirtualDataSet& dataSet, std::string_view id);

// The table of a dropped payload text, on its row: nullptr when the text holds no "Info" structure (a
// dragged group node, foreign text, nothing). Throws when the text's rows cannot be read.
std::unique_ptr<TVirtualDataSet> DroppedRows(std::string_view payloadText);

}  // namespace zr
