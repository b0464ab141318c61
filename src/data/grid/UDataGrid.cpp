#include "data/grid/UDataGrid.h"

#include "text/UAmountText.h"
#include "text/UCodePage.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace zr {

// Row stream, version 1 ("v1.file" and the grid fingerprint). All numbers little-endian.
//
//   "ZRGR"                      4 bytes signature
//   version                     uint16 = 1
//   column count C              uint16
//   C field names               uint16 length + bytes each, in the grid's column order
//   data row count R            uint32 (the title row is not stored)
//   R x C cells                 uint32 length + bytes each, row by row, in the column order above
//
// Readers match cells to columns by field name (ignoring case) and drop cells of unknown columns, so a
// file written before a column was added or moved still loads. A later version number is refused: the
// layout of its cells is unknown. The same rows always give the same bytes, which the fingerprint needs.
//
// Column-layout stream, version 1 ("v1.COL"):
//
//   "ZRCL", version uint16 = 1, column count uint16, then per column in display order:
//   field name (uint16 length + bytes), title (uint16 length + bytes), width int32, visible uint8.

namespace {

constexpr char kRowsSignature[4] = {'Z', 'R', 'G', 'R'};
constexpr char kLayoutSignature[4] = {'Z', 'R', 'C', 'L'};
constexpr uint16_t kStreamVersion = 1;
constexpr int kMaxColumnWidth = 10000;

const std::string kEmptyText;

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutShortText(std::string& out, std::string_view text) {
    if (text.size() > 0xFFFF) text = text.substr(0, 0xFFFF);
    PutU16(out, static_cast<uint16_t>(text.size()));
    out.append(text);
}

void PutLongText(std::string& out, std::string_view text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

// Bounds-checked reading of a stream held in memory.
class StreamCursor {
public:
    StreamCursor(std::string_view bytes, const char* what) : bytes_(bytes), what_(what) {}

    void Expect(const char (&signature)[4]) {
        if (Take(4) != std::string_view(signature, 4)) Fail("Signatur fehlt");
        uint16_t version = U16();
        if (version != kStreamVersion) Fail("Version " + std::to_string(version) + " unbekannt");
    }
    uint8_t U8() { return static_cast<uint8_t>(Take(1)[0]); }
    uint16_t U16() {
        auto b = Take(2);
        return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
    }
    uint32_t U32() {
        auto b = Take(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[i]);
        return v;
    }
    std::string ShortText() { return std::string(Take(U16())); }
    std::string LongText() { return std::string(Take(U32())); }
    size_t Remaining() const { return bytes_.size() - pos_; }
    void ExpectEnd() {
        if (pos_ != bytes_.size()) Fail("Daten nach dem Ende");
    }
    [[noreturn]] void Fail(const std::string& reason) const {
        throw EGridStreamError(std::string(what_) + ": " + reason + " (Position " + std::to_string(pos_) + ")");
    }

private:
    std::string_view Take(size_t n) {
        if (n > Remaining()) Fail("unerwartetes Ende");
        auto part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }

    std::string_view bytes_;
    const char* what_;
    size_t pos_ = 0;
};

}  // namespace

TDataGrid::TDataGrid(std::vector<TGridColumn> columns) : columns_(std::move(columns)) {
    rows_.emplace_back();
    for (const auto& c : columns_) rows_[0].push_back(c.Title);
    rows_.emplace_back(columns_.size());
    currentCol_ = columns_.size() > 1 ? 1 : 0;
}

const TGridColumn& TDataGrid::Column(int col) const { return columns_.at(static_cast<size_t>(col)); }

void TDataGrid::SetColumn(int col, TGridColumn column) {
    if (col < 0 || col >= ColCount()) return;
    const bool told = Announce([](TGridListener& l) { l.GridAboutToBeReset(); });
    rows_[0][static_cast<size_t>(col)] = column.Title;
    columns_[static_cast<size_t>(col)] = std::move(column);
    if (told) Tell(&TGridListener::GridReset);
}

int TDataGrid::ColumnByFieldName(std::string_view fieldName) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (SameText(columns_[i].FieldName, fieldName)) return static_cast<int>(i);
    return -1;
}

const std::string& TDataGrid::Cell(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return kEmptyText;
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

const std::string& TDataGrid::Cell(std::string_view fieldName, int row) const {
    return Cell(ColumnByFieldName(fieldName), row);
}

void TDataGrid::AddListener(TGridListener* listener) {
    if (listener != nullptr) listeners_.list.push_back(listener);
}

void TDataGrid::RemoveListener(TGridListener* listener) {
    std::erase(listeners_.list, listener);
}

template <class Before>
bool TDataGrid::Announce(Before before) {
    if (InUpdate()) {
        if (!resetAnnounced_) {
            resetAnnounced_ = true;
            Tell(&TGridListener::GridAboutToBeReset);
        }
        return false;
    }
    for (TGridListener* listener : listeners_.list) before(*listener);
    return true;
}

void TDataGrid::Tell(void (TGridListener::*what)()) {
    for (TGridListener* listener : listeners_.list) (listener->*what)();
}

void TDataGrid::RowChanged(int col, int row) {
    // A cell write needs nothing announced before it, only its reset inside a bulk update.
    if (Announce([](TGridListener&) {}))
        for (TGridListener* listener : listeners_.list) listener->GridCellsChanged(col, row);
}

void TDataGrid::SetCell(int col, int row, std::string text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return;
    std::string& cell = rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
    if (row == 0) {
        // The title row is the views' header, not a row of theirs.
        const bool told = Announce([](TGridListener& l) { l.GridAboutToBeReset(); });
        cell = std::move(text);
        if (told) Tell(&TGridListener::GridReset);
    } else {
        cell = std::move(text);
        RowChanged(col, row);
    }
    NotifyWrite(col, row);
}

void TDataGrid::SetCell(std::string_view fieldName, int row, std::string text) {
    SetCell(ColumnByFieldName(fieldName), row, std::move(text));
}

void TDataGrid::NotifyWrite(int col, int row) {
    if (afterCellWrite_) afterCellWrite_(*this, col, row);
}

int TDataGrid::AppendRow() {
    InsertRow(RowCount());
    return currentRow_;
}

void TDataGrid::InsertRow(int row) {
    row = std::clamp(row, 1, RowCount());
    const bool told = Announce([row](TGridListener& l) { l.GridRowsAboutToBeInserted(row, row); });
    rows_.insert(rows_.begin() + row, std::vector<std::string>(columns_.size()));
    currentRow_ = row;
    if (told) Tell(&TGridListener::GridRowsInserted);
}

void TDataGrid::DeleteRow(int row) {
    if (row < 1 || row >= RowCount()) return;
    if (RowCount() == 2) {
        for (auto& cell : rows_[1]) cell.clear();
        RowChanged(-1, 1);
        return;
    }
    const bool told = Announce([row](TGridListener& l) { l.GridRowsAboutToBeRemoved(row, row); });
    rows_.erase(rows_.begin() + row);
    currentRow_ = std::min(currentRow_, RowCount() - 1);
    if (told) Tell(&TGridListener::GridRowsRemoved);
}

void TDataGrid::MoveRow(int from, int to) {
    if (from < 1 || from >= RowCount() || to < 1 || to >= RowCount() || from == to) return;
    const bool told = Announce([](TGridListener& l) { l.GridAboutToBeReset(); });
    auto moved = std::move(rows_[static_cast<size_t>(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moved));
    if (told) Tell(&TGridListener::GridReset);
}

void TDataGrid::ClearRows() {
    const bool told = Announce([](TGridListener& l) { l.GridAboutToBeReset(); });
    rows_.resize(1);
    rows_.emplace_back(columns_.size());
    currentRow_ = 1;
    if (told) Tell(&TGridListener::GridReset);
}

void TDataGrid::SetRows(const std::vector<std::vector<std::string>>& rows) {
    const bool told = Announce([](TGridListener& l) { l.GridAboutToBeReset(); });
    rows_.resize(1);
    for (const auto& source : rows) {
        auto& row = rows_.emplace_back(columns_.size());
        for (size_t c = 0; c < row.size() && c < source.size(); ++c) row[c] = source[c];
    }
    if (rows_.size() < 2) rows_.emplace_back(columns_.size());
    currentRow_ = std::min(currentRow_, RowCount() - 1);
    if (told) Tell(&TGridListener::GridReset);
}

void TDataGrid::SetCurrentCell(int col, int row) {
    currentCol_ = std::clamp(col, 0, std::max(0, ColCount() - 1));
    currentRow_ = std::clamp(row, 1, RowCount() - 1);
}

void TDataGrid::EndUpdate() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0 && resetAnnounced_) {
        resetAnnounced_ = false;
        Tell(&TGridListener::GridReset);
    }
}

std::string TDataGrid::SaveRows() const {
    std::string out(kRowsSignature, 4);
    PutU16(out, kStreamVersion);
    PutU16(out, static_cast<uint16_t>(columns_.size()));
    for (const auto& c : columns_) PutShortText(out, c.FieldName);
    PutU32(out, static_cast<uint32_t>(rows_.size() - 1));
    for (size_t r = 1; r < rows_.size(); ++r)
        for (const auto& cell : rows_[r]) PutLongText(out, cell);
    return out;
}

void TDataGrid::LoadRows(std::string_view bytes) {
    StreamCursor in(bytes, "Zeilen nicht lesbar");
    in.Expect(kRowsSignature);
    const uint16_t columnCount = in.U16();
    std::vector<int> target;  // stream column -> grid column (-1: dropped)
    for (uint16_t i = 0; i < columnCount; ++i) target.push_back(ColumnByFieldName(in.ShortText()));
    const uint32_t rowCount = in.U32();
    // Every cell takes at least its 4-byte length, which bounds the row count before anything is allocated.
    if (columnCount > 0 && rowCount > in.Remaining() / (4u * columnCount)) in.Fail("Zeilenzahl zu gro\xDF");
    std::vector<std::vector<std::string>> rows;
    rows.reserve(rowCount);
    for (uint32_t r = 0; r < rowCount; ++r) {
        auto& row = rows.emplace_back(columns_.size());
        for (uint16_t i = 0; i < columnCount; ++i) {
            std::string cell = in.LongText();
            if (target[i] >= 0) row[static_cast<size_t>(target[i])] = std::move(cell);
        }
    }
    in.ExpectEnd();
    SetRows(rows);
}

std::string TDataGrid::SaveColumnLayout() const {
    std::string out(kLayoutSignature, 4);
    PutU16(out, kStreamVersion);
    PutU16(out, static_cast<uint16_t>(columns_.size()));
    for (const auto& c : columns_) {
        PutShortText(out, c.FieldName);
        PutShortText(out, c.Title);
        PutU32(out, static_cast<uint32_t>(c.Width));
        out.push_back(c.Visible ? '\1' : '\0');
    }
    return out;
}

void TDataGrid::LoadColumnLayout(std::string_view bytes) {
    StreamCursor in(bytes, "Spaltenlayout nicht lesbar");
    in.Expect(kLayoutSignature);
    struct Entry {
        std::string fieldName, title;
        int width;
        bool visible;
    };
    std::vector<Entry> entries;
    const uint16_t count = in.U16();
    for (uint16_t i = 0; i < count; ++i) {
        Entry e;
        e.fieldName = in.ShortText();
        e.title = in.ShortText();
        e.width = static_cast<int32_t>(in.U32());
        e.visible = in.U8() != 0;
        entries.push_back(std::move(e));
    }
    in.ExpectEnd();

    // New column order: the named columns in stream order, then the others in their old order.
    std::vector<size_t> order;
    for (const auto& e : entries) {
        int col = ColumnByFieldName(e.fieldName);
        if (col < 0 || std::find(order.begin(), order.end(), static_cast<size_t>(col)) != order.end()) continue;
        auto& c = columns_[static_cast<size_t>(col)];
        c.Title = e.title;
        // A damaged file may say anything; a column wider than any screen only crowds out the others (and
        // the view's arithmetic with it would overflow).
        c.Width = std::clamp(e.width, 0, kMaxColumnWidth);
        c.Visible = e.visible;
        order.push_back(static_cast<size_t>(col));
    }
    for (size_t c = 0; c < columns_.size(); ++c)
        if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);

    const bool told = Announce([](TGridListener& l) { l.GridAboutToBeReset(); });
    std::vector<TGridColumn> columns;
    for (size_t c : order) columns.push_back(columns_[c]);
    for (auto& row : rows_) {
        std::vector<std::string> moved;
        for (size_t c : order) moved.push_back(std::move(row[c]));
        row = std::move(moved);
    }
    columns_ = std::move(columns);
    for (size_t c = 0; c < columns_.size(); ++c) rows_[0][c] = columns_[c].Title;
    if (told) Tell(&TGridListener::GridReset);
}

std::vector<TGridColumn> FinalInvoiceGridColumns() {
    std::vector<TGridColumn> columns(6);
    columns[0] = {"TColumn-1", "", 10, true, TGridColumnKind::RowButton, "", "", false};
    columns[1] = {"Pos", "Pos.", 42, true, TGridColumnKind::Integer, "", "", false};
    columns[2] = {"Number", "Nummer", 197, true, TGridColumnKind::Lookup, "", "", true};
    columns[3] = {"Date", "Datum", 183, true, TGridColumnKind::Date, "", "", false};
    // Amounts are shown as the list shows them everywhere, and typed with at most seven digits and two
    // decimals; the column layout file keeps neither, so they are the column's own.
    columns[4] = {"Brutto", "Brutto", 184, true, TGridColumnKind::Currency, std::string(AmountDisplayFormat),
                  "#######.00", true};
    columns[5] = {"ID", "ID", 64, false, TGridColumnKind::Text, "", "", false};
    return columns;
}

}  // namespace zr
