#include "calc/UPositionTable.h"

#include "text/UCodePage.h"
#include "text/UFormatSettings.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {

const std::array<std::string_view, kPositionColumnCount> kPositionFieldNames = {
    "TColumn-1",     "Pos.",         "Stueck",        "Einheit",     "Bezeichnung1", "Bezeichnung2",
    "BestellNummer", "Seriennummer", "Artikelnummer", "Einzelbetrag", "Steuer",       "SummeBetrag",
    "intern",        "ID_Artikel",   "benutzer",      "Rabatt"};

namespace {

const std::string kEmptyText;
constexpr std::string_view kDataDefStart = "@@DATADEF START@@";
constexpr std::string_view kDataDefEnd = "@@DATADEF END@@";
constexpr std::string_view kSecondField = "SecondField";

bool IsLineBreak(char c) { return c == '\r' || c == '\n' || c == '\0'; }

bool IsNumberColumn(int column) {
    return column == pcEinzelbetrag || column == pcSteuer || column == pcSummeBetrag || column == pcRabatt;
}

// Splits the text into lines: a run of CR, LF and NUL ends a line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        while (pos_ < text_.size() && IsLineBreak(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return false;
        size_t start = pos_;
        while (pos_ < text_.size() && !IsLineBreak(text_[pos_])) ++pos_;
        line = text_.substr(start, pos_ - start);
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Undoes the format's escapes inside a field value: %% %, %0 NUL, %c CR, %n LF. Any other "%x" stays.
void AppendUnescaped(std::string& out, std::string_view raw) {
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '%' && i + 1 < raw.size()) {
            char n = raw[i + 1];
            char replacement = n == '%' ? '%' : n == '0' ? '\0' : n == 'c' ? '\r' : n == 'n' ? '\n' : '\x01';
            if (replacement != '\x01') {
                out.push_back(replacement);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
}

// Calls emit(index, value) for each field of a line whose index `wanted` accepts; the other fields are
// only stepped over. Fields are separated by commas outside quotes; a field's value is what its
// double-quoted parts hold ("" standing for one quote); other characters outside quotes are ignored.
// `value` and `quoted` are the caller's, so that their buffers serve every line of a table.
template <typename Wanted, typename Emit>
void ForEachField(std::string_view line, std::string& value, std::string& quoted, Wanted&& wanted, Emit&& emit) {
    int index = 0;
    size_t i = 0;
    while (true) {
        const bool keep = wanted(index);
        value.clear();
        while (i < line.size() && line[i] != ',') {
            if (line[i] != '"') {
                ++i;
                continue;
            }
            ++i;
            quoted.clear();
            while (i < line.size()) {
                // The common case, a run without quotes, is taken in one piece.
                size_t q = line.find('"', i);
                if (q == std::string_view::npos) q = line.size();
                if (keep) quoted.append(line.substr(i, q - i));
                i = q;
                if (i >= line.size()) break;
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    if (keep) quoted.push_back('"');
                    i += 2;
                    continue;
                }
                ++i;  // closing quote
                break;
            }
            if (keep) AppendUnescaped(value, quoted);
        }
        if (keep) emit(index, value);
        ++index;
        if (i >= line.size()) break;
        ++i;  // the comma
    }
}

template <typename Emit>
void ForEachField(std::string_view line, Emit&& emit) {
    std::string value, quoted;
    ForEachField(line, value, quoted, [](int) { return true; }, emit);
}

// The text of a header line: its first field when it is quoted, else the line trimmed.
std::string HeaderLineText(std::string_view line) {
    if (line.find('"') == std::string_view::npos) return std::string(Trim(line));
    std::string first;
    bool done = false;
    ForEachField(line, [&](int index, std::string& value) {
        if (index == 0 && !done) {
            first = value;
            done = true;
        }
    });
    return first;
}

// A comma becomes the local decimal separator; when that changed the value, so does a point.
void ApplyDecimalRule(std::string& value, char decimalSeparator) {
    if (decimalSeparator == ',' || value.find(',') == std::string::npos) return;
    for (char& c : value)
        if (c == ',' || c == '.') c = decimalSeparator;
}

void AppendEscapedField(std::string& out, std::string_view value) {
    out.push_back('"');
    for (char c : value) {
        switch (c) {
            case '"': out += "\"\""; break;
            case '%': out += "%%"; break;
            case '\0': out += "%0"; break;
            case '\r': out += "%c"; break;
            case '\n': out += "%n"; break;
            default: out.push_back(c);
        }
    }
    out.push_back('"');
}

void AppendLine(std::string& out, const std::vector<std::string>& values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (i) out.push_back(',');
        AppendEscapedField(out, i < values.size() ? values[i] : kEmptyText);
    }
    out += "\r\n";
}

}  // namespace

const std::string& TPositionTable::Cell(TPositionColumn column, int row) const {
    if (row < 1 || row > PositionCount() || column < 0 || column >= kPositionColumnCount) return kEmptyText;
    return rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(column)];
}

int TPositionTable::ColumnByFieldName(std::string_view fieldName) {
    for (size_t i = 0; i < kPositionFieldNames.size(); ++i)
        if (SameText(kPositionFieldNames[i], fieldName)) return static_cast<int>(i);
    return -1;
}

namespace {

// Reads the header of the format and then calls onRow per position with the cells of the columns
// `wanted` accepts. Returns the number of positions.
template <typename Wanted, typename OnRow>
int ReadPositions(std::string_view text, Wanted&& wanted, TPositionTable::Row& row, OnRow&& onRow) {
    LineReader lines(text);
    std::string_view line;
    bool started = false;
    while (!started && lines.Next(line)) started = HeaderLineText(line) == kDataDefStart;
    if (!started) return 0;

    // Stored columns up to the end marker; each maps to a reading column or is dropped (-1).
    std::vector<int> target;
    bool mappedAlready[kPositionColumnCount] = {};
    bool ended = false;
    while (lines.Next(line)) {
        std::string name = HeaderLineText(line);
        if (name == kDataDefEnd) {
            ended = true;
            break;
        }
        int column = name == kSecondField ? -1 : TPositionTable::ColumnByFieldName(name);
        if (column >= 0 && mappedAlready[column]) column = -1;
        if (column >= 0) mappedAlready[column] = true;
        target.push_back(column);
    }
    if (!ended || !lines.Next(line)) return 0;  // the caption line is skipped
    // Stored fields whose column is dropped or not wanted are not copied.
    std::vector<char> keep(target.size());
    for (size_t i = 0; i < target.size(); ++i) keep[i] = target[i] >= 0 && wanted(target[i]);

    const char decimalSeparator = FormatSettings().DecimalSeparator;
    std::string value, quoted;
    int count = 0;
    while (lines.Next(line)) {
        for (int c = 0; c < kPositionColumnCount; ++c)
            if (wanted(c)) row[static_cast<size_t>(c)].clear();
        ForEachField(
            line, value, quoted,
            [&](int index) { return static_cast<size_t>(index) < keep.size() && keep[static_cast<size_t>(index)]; },
            [&](int index, std::string& v) {
                const int column = target[static_cast<size_t>(index)];
                if (IsNumberColumn(column)) ApplyDecimalRule(v, decimalSeparator);
                row[static_cast<size_t>(column)].assign(v);
            });
        ++count;
        onRow(row);
    }
    return count;
}

}  // namespace

TPositionTable LoadPositionTable(std::string_view text) {
    TPositionTable table;
    TPositionTable::Row row;
    ReadPositions(text, [](int) { return true; }, row, [&](TPositionTable::Row& r) { table.AddRow(std::move(r)); });
    return table;
}

int ForEachPosition(std::string_view text, std::initializer_list<TPositionColumn> wanted,
                    const std::function<void(const TPositionTable::Row&)>& onRow) {
    bool want[kPositionColumnCount] = {};
    for (TPositionColumn c : wanted)
        if (c >= 0 && c < kPositionColumnCount) want[c] = true;
    TPositionTable::Row row;
    return ReadPositions(text, [&](int c) { return want[c]; }, row, [&](const TPositionTable::Row& r) { onRow(r); });
}

std::string WritePositionTable(const std::vector<std::string>& fieldNames, const std::vector<std::string>& captions,
                               const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    out += kDataDefStart;
    out += "\r\n";
    for (const auto& name : fieldNames) AppendLine(out, {name}, 1);
    out += kSecondField;
    out += "\r\n";
    out += kDataDefEnd;
    out += "\r\n";
    AppendLine(out, captions, fieldNames.size() + 1);
    for (const auto& row : rows) AppendLine(out, row, fieldNames.size() + 1);
    return out;
}

}  // namespace zr
