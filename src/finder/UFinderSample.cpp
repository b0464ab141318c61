/*
 * Builds a finder result without a host. The table has the fields of a real result and is filled
 * with made-up invoices that cycle through four site texts and four print names. Each row already
 * carries the "Group" and "Image" of its group, so the table can go straight to BuildFinderGroups.
 * The returned table stands on its first row.
 */
#include "finder/UFinderSample.h"

#include "data/table/UDatasetStructure.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UFindBoxQuery.h"
#include "text/UDateTime.h"

#include <string>

namespace zr {

std::unique_ptr<TVirtualDataSet> FinderSampleResult(int invoices) {
    std::vector<TFieldDef> defs = {{"ID", ftInteger, 0},      {"WW_BRUTTO", ftCurrency, 0}, {"WW_NETTO", ftCurrency, 0},
                                   {"ID_ORDER", ftString, 30}, {"AdressID", ftInteger, 0},   {"DATE", ftDate, 0},
                                   {"POT", ftInteger, 0},      {"PrintName", ftString, 80}};
    for (int n = 1; n <= 10; ++n) defs.push_back({"INFO" + std::to_string(n), ftString, 255});
    defs.push_back({"Group", ftString, 50});
    defs.push_back({"Image", ftInteger, 0});
    auto result = TVirtualDataSet::CreateFromStructure(FormatStructureText(defs));
    static const char* const kSites[] = {"Umbau B\xE4" "ckerei Sch\xE4" "fer, Gr\xFCner Weg 12",
                                         "Neubau B\xFCrogeb\xE4ude M\xFChlbach",
                                         "Sanierung Bad und K\xFC" "che, Lindenallee 40",
                                         "<b>Baustelle</b> Nord &amp; S\xFC" "d"};
    static const char* const kNames[] = {"1. Abschlagsrechnung", "Abschlagsrechnung", "Rechnung", "Teilrechnung"};
    const TDateTime start = EncodeDate(2024, 1, 8);
    for (int i = 0; i < invoices; ++i) {
        // The group follows i modulo 4: 0 goes to group 1, 3 goes to group 3, and 1 and 2 go to
        // group 2, so rows 0 to 3 fall into groups 1, 2, 2 and 3.
        const int kind = i % 4 == 0 ? 0 : i % 4 == 3 ? 2 : 1;
        result->Append();
        result->FieldByName("ID").SetAsInteger(200 + i);
        result->FieldByName("WW_BRUTTO").SetAsFloat(1190.0 + 37.5 * (i % 97));
        result->FieldByName("WW_NETTO").SetAsFloat(1000.0 + 31.5 * (i % 97));
        result->FieldByName("ID_ORDER").SetAsString("2024-" + std::to_string(1000 + i));
        result->FieldByName("AdressID").SetAsInteger(kind == 2 ? 40 : 12);
        // Whole days are added by integer division: rows 0, 1, 2, 3 and 4 fall on days 0, 1, 3, 4
        // and 6 after the start, so neighbouring rows are one or two days apart.
        result->FieldByName("DATE").SetAsDateTime(start + i * 3 / 2);
        result->FieldByName("POT").SetAsInteger(1);
        result->FieldByName("PrintName").SetAsString(kNames[i % 4]);
        result->FieldByName("INFO1").SetAsString(kSites[i % 4]);
        if (i % 3 == 0) result->FieldByName("INFO2").SetAsString("Auftrag 2024-" + std::to_string(17 + i % 5));
        result->FieldByName("Group").SetAsString(kFinderGroups[static_cast<size_t>(kind)].GroupKey);
        result->FieldByName("Image").SetAsInteger(kFinderGroups[static_cast<size_t>(kind)].ImageIndex);
        result->Post();
    }
    result->First();
    return result;
}

}  // namespace zr
