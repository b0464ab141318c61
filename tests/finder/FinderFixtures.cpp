/*
 * Builds the shared test data for the finder tests. FinderSelectStructure gives the column layout
 * of the finder's select as structure text, and MakeFinderTable fills a table of that layout from
 * FinderRow values. FixedQueryRunner records each statement it gets and answers it with a copy of
 * that one table, or with a set error text. FinderJobText writes a minimal job JSON naming one
 * order and its address.
 */
#include "FinderFixtures.h"

#include "data/table/UDatasetStructure.h"

namespace zr::testing {

std::string FinderSelectStructure() {
    std::vector<TFieldDef> defs = {{"ID", ftInteger, 0},      {"WW_BRUTTO", ftFloat, 0}, {"WW_NETTO", ftFloat, 0},
                                   {"ID_ORDER", ftString, 30}, {"AdressID", ftInteger, 0}, {"DATE", ftDate, 0},
                                   {"POT", ftInteger, 0},      {"PrintName", ftString, 80}};
    // Adds INFO1 to INFO10, each up to 255 characters, after the eight fixed columns, giving 18
    // fields in all.
    for (int n = 1; n <= 10; ++n) defs.push_back({"INFO" + std::to_string(n), ftString, 255});
    return FormatStructureText(defs);
}

std::unique_ptr<TVirtualDataSet> MakeFinderTable(const std::vector<FinderRow>& rows) {
    auto table = TVirtualDataSet::CreateFromStructure(FinderSelectStructure());
    for (const FinderRow& row : rows) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(row.id);
        table->FieldByName("AdressID").SetAsInteger(row.addressId);
        table->FieldByName("ID_ORDER").SetAsString(row.orderNumber);
        // A date of 0 leaves DATE null instead of writing day zero.
        if (row.date != 0) table->FieldByName("DATE").SetAsDateTime(row.date);
        table->FieldByName("WW_BRUTTO").SetAsFloat(row.gross);
        // The net value is derived from gross, so 1190 gives 1000.
        table->FieldByName("WW_NETTO").SetAsFloat(row.gross / 1.19);
        table->FieldByName("POT").SetAsInteger(1);
        table->FieldByName("PrintName").SetAsString(row.printName);
        for (size_t n = 0; n < row.info.size(); ++n)
            table->FieldByName("INFO" + std::to_string(n + 1)).SetAsString(row.info[n]);
        table->Post();
    }
    table->First();
    return table;
}

std::string FixedQueryRunner::Run(const std::string& sql, TVirtualDataSet& table) {
    statements.push_back(sql);
    // The statement is recorded even when failing, and the table is left untouched because the
    // return comes before TakeStructure.
    if (!failWith.empty()) return failWith;
    table.TakeStructure(*answer_);
    // The answer is only read, but walking it needs the non-const cursor methods; its cursor is
    // left past the last row.
    TVirtualDataSet& source = const_cast<TVirtualDataSet&>(*answer_);
    for (source.First(); !source.Eof(); source.Next()) table.AppendCopy(source);
    table.First();
    return {};
}

std::string FinderJobText(const std::string& orderId, const std::string& addressId) {
    return "{\"Order\":[{\"ID\":" + orderId + ",\"Adress\":[{\"ID\":" + addressId + "}],\"Parts\":[]}]}";
}

}  // namespace zr::testing
