/*
 * Runs one read-only SQL query, given in CP1252, on a fresh read-only connection and returns the
 * rows as a serialized virtual dataset with its structure text and row count. An authorizer, a
 * single-statement check and a read-only check refuse anything else. Field types come from the
 * declared column types; columns without one, such as expressions, take a type inferred from their
 * values. To make that possible, every row is first buffered as TCell values. Only then is the
 * dataset built from the structure, and each cell is converted into its field: texts to CP1252,
 * dates parsed from text.
 */
#include "QueryResult.h"

#include "data/table/UDatasetStructure.h"
#include "data/table/UVirtualDataset.h"
#include "HostDatabase.h"
#include "text/UCodePage.h"
#include "text/UDateTime.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace hostsim {
namespace {

using zr::TFieldType;

std::string Upper(std::string text) {
    // Passing the char through unsigned char keeps bytes above 127 from reaching toupper as
    // negative values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The field type of a declared column type; ftUnknown when the column is computed or the type unknown.
zr::TFieldDef DeclaredField(const std::string& name, const char* declared) {
    // SQLite gives no declared type for expressions and computed columns; those stay ftUnknown and
    // are inferred later.
    zr::TFieldDef def{name, zr::ftUnknown, 0};
    if (declared == nullptr) return def;
    std::string type = Upper(declared);
    // "VARCHAR(80)" gives base "VARCHAR" and size 80, and "VARCHAR (80)" gives the same after
    // trimming. Types not listed below, such as "NUMERIC", stay ftUnknown.
    size_t open = type.find('(');
    std::string base = type.substr(0, open);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR") {
        def.dataType = zr::ftString;
        // atoi reads the digits after '(' and stops at ')'. A string type without a size gets 255.
        def.size = static_cast<uint16_t>(open == std::string::npos ? 255 : std::atoi(type.c_str() + open + 1));
    } else if (base == "INTEGER" || base == "INT") {
        def.dataType = zr::ftInteger;
    } else if (base == "SMALLINT") {
        def.dataType = zr::ftSmallint;
    } else if (base == "BIGINT") {
        def.dataType = zr::ftLargeint;
    } else if (base == "FLOAT" || base == "DOUBLE" || base == "REAL") {
        def.dataType = zr::ftFloat;
    } else if (base == "CURRENCY" || base == "MONEY") {
        def.dataType = zr::ftCurrency;
    } else if (base == "BOOLEAN") {
        def.dataType = zr::ftBoolean;
    } else if (base == "DATE") {
        def.dataType = zr::ftDate;
    } else if (base == "DATETIME" || base == "TIMESTAMP") {
        def.dataType = zr::ftDateTime;
    } else if (base == "TIME") {
        def.dataType = zr::ftTime;
    } else if (base == "BLOB") {
        def.dataType = zr::ftBlob;
    } else if (base == "TEXT" || base == "MEMO" || base == "CLOB") {
        def.dataType = zr::ftMemo;
    }
    return def;
}

// One value as SQLite returned it.
struct TCell {
    // The SQLite storage class. Numeric and text cells fill both integer and real, so SetField can
    // take whichever its field type needs.
    int type = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text (UTF-8) or blob
};

// A computed column takes the type of its values: integers, numbers, texts (sized to the longest) or blobs.
void InferField(zr::TFieldDef& def, const std::vector<std::vector<TCell>>& rows, size_t column) {
    bool anyReal = false, anyText = false, anyBlob = false, wide = false;
    // Starting at 1 keeps a string field from getting size 0, also for an empty result.
    size_t longest = 1;
    for (const auto& row : rows) {
        const TCell& cell = row[column];
        // One integer outside the 32-bit range makes the whole column ftLargeint.
        if (cell.type == SQLITE_INTEGER && (cell.integer < INT32_MIN || cell.integer > INT32_MAX)) wide = true;
        if (cell.type == SQLITE_FLOAT) anyReal = true;
        if (cell.type == SQLITE_TEXT) {
            anyText = true;
            // Length is measured after CP1252 conversion, as stored: "ä" counts one byte, not two.
            longest = std::max(longest, zr::Utf8ToCp1252(cell.bytes).size());
        }
        if (cell.type == SQLITE_BLOB) anyBlob = true;
    }
    // Precedence is blob, then text, then float, then integer. A column holding only NULLs in at
    // least one row ends as ftInteger; an empty result gives a string of size 1.
    if (anyBlob) {
        def.dataType = zr::ftBlob;
    } else if (anyText || rows.empty()) {
        // Texts longer than 8000 bytes make a memo, whose size stays 0.
        def.dataType = longest > 8000 ? zr::ftMemo : zr::ftString;
        def.size = def.dataType == zr::ftString ? static_cast<uint16_t>(longest) : 0;
    } else if (anyReal) {
        def.dataType = zr::ftFloat;
    } else {
        def.dataType = wide ? zr::ftLargeint : zr::ftInteger;
    }
}

// 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]' (also with 'T'); 0 when it is no date.
zr::TDateTime ParseDateText(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // %*[ T] consumes the space or 'T' without counting it. 'YYYY-MM-DD' assigns 3 parts, and
    // 'YYYY-MM-DD HH:MM' assigns 5, with seconds taken as 0.
    int parts = std::sscanf(text.c_str(), "%d-%d-%d%*[ T]%d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    zr::TDateTime date = 0, time = 0;
    // Fewer than three numbers, or a date that does not encode, gives 0.
    if (parts < 3 || !zr::TryEncodeDate(year, month, day, date)) return 0;
    if (parts >= 5) zr::TryEncodeTime(hour, minute, parts >= 6 ? second : 0, 0, time);
    return date + time;
}

void SetField(zr::TField& field, const TCell& cell) {
    // A NULL cell leaves the freshly appended field unset.
    if (cell.type == SQLITE_NULL) return;
    switch (field.DataType()) {
        case zr::ftString:
        case zr::ftMemo:
        case zr::ftFixedChar:
        case zr::ftWideString:
            // Blob bytes go into a string field unchanged; text is converted from UTF-8.
            field.SetAsString(cell.type == SQLITE_BLOB ? cell.bytes : zr::Utf8ToCp1252(cell.bytes));
            break;
        case zr::ftBlob:
            field.SetAsString(cell.bytes);
            break;
        case zr::ftSmallint:
        case zr::ftInteger:
        case zr::ftWord:
        case zr::ftLargeint:
            // A float cell is truncated toward zero: 2.9 gives 2.
            field.SetAsLargeInt(cell.type == SQLITE_FLOAT ? static_cast<int64_t>(cell.real) : cell.integer);
            break;
        case zr::ftBoolean:
            field.SetAsBoolean(cell.type == SQLITE_FLOAT ? cell.real != 0 : cell.integer != 0);
            break;
        case zr::ftFloat:
            field.SetAsFloat(cell.real);
            break;
        case zr::ftCurrency:
            field.SetAsCurrency(cell.real);
            break;
        case zr::ftDate:
        case zr::ftTime:
        case zr::ftDateTime:
            // Only text is parsed; integer and float cells are taken as the date value itself.
            field.SetAsDateTime(cell.type == SQLITE_TEXT ? ParseDateText(cell.bytes) : cell.real);
            break;
        default:
            field.SetAsString(zr::Utf8ToCp1252(cell.bytes));
            break;
    }
}

// Queries only read; anything that would attach other files or change the database is refused.
int ReadOnlyAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

}  // namespace

TQueryResult RunAnyQuery(const std::string& dbFile, const std::string& sql) {
    sqlite3* raw = nullptr;
    // Each query gets its own read-only connection, used only on this thread, so it can read
    // alongside the writer's connection.
    if (sqlite3_open_v2(dbFile.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        throw THostError(message);
    }
    // From here, every throw closes the connection through the unique_ptr.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_set_authorizer(raw, ReadOnlyAuthorizer, nullptr);

    // The query arrives in CP1252 and SQLite expects UTF-8.
    std::string utf8 = zr::Cp1252ToUtf8(sql);
    sqlite3_stmt* rawStmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(raw, utf8.c_str(), static_cast<int>(utf8.size()), &rawStmt, &tail) != SQLITE_OK)
        throw THostError(sqlite3_errmsg(raw));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(rawStmt, sqlite3_finalize);
    // A null statement without an error means the text held only whitespace or comments.
    if (rawStmt == nullptr) throw THostError("Keine SQL-Anweisung");
    // Only whitespace and semicolons may follow the first statement: "SELECT 1;;" passes, but
    // "SELECT 1; SELECT 2" is refused.
    for (const char* p = tail; p && *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';')
            throw THostError("Nur eine SQL-Anweisung je Abfrage");
    // SQLite's own check comes on top of the authorizer; a statement that could change the
    // database is refused before it runs.
    if (!sqlite3_stmt_readonly(rawStmt)) throw THostError("Abfragen d\xC3\xBCrfen nur lesen");

    int columns = sqlite3_column_count(rawStmt);
    std::vector<zr::TFieldDef> defs;
    for (int c = 0; c < columns; ++c)
        defs.push_back(DeclaredField(zr::Utf8ToCp1252(sqlite3_column_name(rawStmt, c)), sqlite3_column_decltype(rawStmt, c)));

    std::vector<std::vector<TCell>> rows;
    for (;;) {
        int step = sqlite3_step(rawStmt);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) throw THostError(sqlite3_errmsg(raw));
        // All rows are buffered first, so inferred types can see every value before the dataset
        // structure is fixed.
        std::vector<TCell> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            TCell& cell = row[static_cast<size_t>(c)];
            cell.type = sqlite3_column_type(rawStmt, c);
            if (cell.type == SQLITE_INTEGER) {
                cell.integer = sqlite3_column_int64(rawStmt, c);
                cell.real = static_cast<double>(cell.integer);
            } else if (cell.type == SQLITE_FLOAT) {
                cell.real = sqlite3_column_double(rawStmt, c);
                cell.integer = static_cast<int64_t>(cell.real);
            } else if (cell.type == SQLITE_TEXT) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rawStmt, c));
                cell.bytes.assign(text, static_cast<size_t>(sqlite3_column_bytes(rawStmt, c)));
                // Text is also read as a number: "12.5x" gives 12.5 and 12, and a text with no
                // leading number gives 0.
                cell.real = std::atof(cell.bytes.c_str());
                cell.integer = std::atoll(cell.bytes.c_str());
            } else if (cell.type == SQLITE_BLOB) {
                const char* bytes = static_cast<const char*>(sqlite3_column_blob(rawStmt, c));
                // A zero-length blob may come back as a null pointer; it becomes an empty string.
                cell.bytes.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(rawStmt, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    for (size_t c = 0; c < defs.size(); ++c)
        if (defs[c].dataType == zr::ftUnknown) InferField(defs[c], rows, c);

    TQueryResult result;
    result.structureText = zr::FormatStructureText(defs);
    auto table = zr::TVirtualDataSet::CreateFromStructure(result.structureText);
    table->SetCapacity(static_cast<int>(rows.size()) + 1);
    {
        zr::TVirtualDataSet::TLoadingScope loading(*table);
        for (const auto& row : rows) {
            table->Append();
            // Fields are filled by column index, in the same order as the definitions.
            for (int c = 0; c < columns; ++c) SetField(table->Fields(c), row[static_cast<size_t>(c)]);
            table->Post();
        }
    }
    zr::TMemoryStream content;
    table->SaveContent(content);
    result.content = content.TakeBytes();
    // The row count comes from the buffered rows, not from the dataset.
    result.rows = static_cast<int>(rows.size());
    return result;
}

}  // namespace hostsim
