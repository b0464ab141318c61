/*
 * Builds and reads the fixed-size record in which a dragged row travels, and links it to the
 * finder's table. WriteDragDropRecord places the tag and payload into a zero-filled buffer, and
 * ReadDragDropRecord takes them back out, accepting short records. FinderDragPayload turns one
 * located row into JSON through DataSetToJson. DroppedRows reverses this: it builds a table from
 * the "Info" structure and fills it from "Items" through JsonToDataSet.
 */
#include "finder/UDragDropRecord.h"

#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UDataSetJson.h"
#include "platform/UStream.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {

std::string WriteDragDropRecord(std::string_view tag, std::string_view payload) {
    std::string record(kDragDropRecordSize, '\0');
    // The tag is cut to kDragTagSize. Since the payload offset equals that size, a full-length tag
    // has no zero byte between it and the payload.
    record.replace(0, std::min(tag.size(), kDragTagSize), tag.substr(0, kDragTagSize));
    // A payload of exactly kDragPayloadSize bytes fits; one byte more and none of it is written.
    // Bytes past the payload area stay zero.
    if (payload.size() <= kDragPayloadSize) record.replace(kDragPayloadOffset, payload.size(), payload);
    return record;
}

TDragDropContent ReadDragDropRecord(std::string_view record) {
    TDragDropContent content;
    // Only the bytes present are read, so a record shorter than the tag area yields a shorter tag.
    content.Tag = std::string(Trim(record.substr(0, std::min(record.size(), kDragTagSize))));
    if (record.size() > kDragPayloadOffset) {
        std::string_view payload = record.substr(kDragPayloadOffset, kDragPayloadSize);
        // substr clamps to the record's length. Without a zero byte the whole remaining area is
        // taken.
        content.Payload = std::string(payload.substr(0, payload.find('\0')));
    }
    return content;
}

std::string ReadFinderDropText(std::string_view record) {
    const TDragDropContent content = ReadDragDropRecord(record);
    if (content.Tag != kFinderDragTag) return {};
    // The text is split into lines and rebuilt line by line.
    return JoinLines(SplitLines(content.Payload));
}

std::string FinderDragPayload(TVirtualDataSet& dataSet, std::string_view id) {
    int64_t key = 0;
    // Returns "" for an inactive table or an id that is not an integer, before the cursor moves.
    if (!dataSet.Active() || !TryStrToInt64(id, key)) return {};
    const TBookmark bookmark = dataSet.GetBookmark();
    // LocateId moves the cursor, so the bookmark taken just before is restored afterward whether
    // or not the row was found.
    const bool found = dataSet.LocateId(key);
    std::string payload;
    if (found) {
        TVirtualDataSet row;
        // The JSON is built from a one-row copy, so DataSetToJson walks only that row, not the
        // whole finder table.
        row.MakeSingleRecordCopy(dataSet);
        TFastJSON document;
        DataSetToJson(row, document, row.StructureText(), "Items");
        payload = document.ToText(true);
    }
    if (dataSet.BookmarkValid(bookmark)) dataSet.GotoBookmark(bookmark);
    return payload;
}

std::string FinderDragRecord(TVirtualDataSet& dataSet, std::string_view id) {
    return WriteDragDropRecord(kFinderDragTag, FinderDragPayload(dataSet, id));
}

std::unique_ptr<TVirtualDataSet> DroppedRows(std::string_view payloadText) {
    TFastJSON document;
    // Lenient parsing is used here, unlike the stream overload of JsonToDataSet.
    document.SetLenient(true);
    document.Parse(payloadText);
    if (document.StructType() != jsObject) return nullptr;
    const TJsonValue* info = document.RootObject().Find("Info");
    const std::string structure = info ? info->AsString() : std::string();
    // A missing or empty "Info" gives nullptr, because no table can be built without its
    // structure.
    if (structure.empty()) return nullptr;
    auto rows = TVirtualDataSet::CreateFromStructure(structure);
    JsonToDataSet(*rows, document, "Items");
    // Leaves the new table on its first row.
    rows->First();
    return rows;
}

}  // namespace zr
