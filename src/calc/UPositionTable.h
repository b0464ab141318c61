// The position table of a host document ("Datas"): the grid text format in which the host stores the
// positions of an invoice, read into the fixed set of position columns this program knows.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The reading set of position columns, in this order.
enum TPositionColumn : int {
    pcRowType,  // "TColumn-1"
    pcPos,      // "Pos."
    pcStueck,
    pcEinheit,
    pcBezeichnung1,
    pcBezeichnung2,
    pcBestellNummer,
    pcSeriennummer,
    pcArtikelnummer,
    pcEinzelbetrag,  // currency
    pcSteuer,        // floating point: the tax rate in percent
    pcSummeBetrag,   // currency: the position total, net or gross as the document says
    pcIntern,
    pcIDArtikel,
    pcBenutzer,
    pcRabatt,  // floating point
    kPositionColumnCount
};

// Field names of the reading set ("TColumn-1", "Pos.", "Stueck", ...), indexed by TPositionColumn.
extern const std::array<std::string_view, kPositionColumnCount> kPositionFieldNames;

class TPositionTable {
public:
    using Row = std::array<std::string, kPositionColumnCount>;

    // Positions are rows 1 .. PositionCount(); row 0 is the caption row, which is not kept.
    int PositionCount() const { return static_cast<int>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    // Cell text of a position; empty for a row outside 1 .. PositionCount().
    const std::string& Cell(TPositionColumn column, int row) const;
    // The reading-set column of a field name, ignoring case; -1 for a name outside the set.
    static int ColumnByFieldName(std::string_view fieldName);
    void AddRow(Row row) { rows_.push_back(std::move(row)); }

private:
    std::vector<Row> rows_;
};

// Reads the grid text format (already inflated). Text without the "@@DATADEF START@@" header, or with
// no position lines, gives an empty table; the reader never fails. Values of the floating-point and
// currency columns get the decimal-separator rule of the format with the locale in force now.
TPositionTable LoadPositionTable(std::string_view text);

// Reads the same format position by position without keeping the table: `onRow` gets each position's
// cells (indexed by TPositionColumn) with only the `wanted` columns filled, the others empty; the row is
// reused for the next position. Same reading rules as LoadPositionTable; returns the number of positions.
// A reader that needs a few columns of a long table then neither holds it nor copies the other cells.
int ForEachPosition(std::string_view text, std::initializer_list<TPositionColumn> wanted,
                    const std::function<void(const TPositionTable::Row&)>& onRow);

// Writes the grid text format: the stored field names in order, captions, then one line per row with a
// value per field name and, last, the row's second-line text (missing values are written empty).
std::string WritePositionTable(const std::vector<std::string>& fieldNames, const std::vector<std::string>& captions,
                               const std::vector<std::vector<std::string>>& rows);

}  // namespace zr
