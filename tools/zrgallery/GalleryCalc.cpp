/*
 * Builds a cumulative series of three order documents for a bakery job and opens the contents
 * validator on it over an owner window. SampleOrder turns a list of TSamplePart into host JSON,
 * and SampleSeries keys the three documents by order ID. ContentsValidatorSample puts those IDs
 * into a grid and loads a later closing job. It then hands the validator a request callback that
 * writes each requested document into the folder it is given.
 */
#include "GalleryWindows.h"

#include "calc/UContentsValidator.h"
#include "data/grid/UDataGrid.h"
#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "data/table/UVirtualDataset.h"
#include "gui/calc/UQueryContentsValidatorVisual.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zr::gallery {
namespace {

// One host line. A type of "t" makes a title line without a position number; any other type,
// including the empty one, is numbered.
struct TSamplePart {
    const char* type;
    const char* description;
    double quantity, price;
};

// An order document as the host writes it (Windows-1252 texts).
std::string SampleOrder(int id, const char* printUid, const std::vector<TSamplePart>& parts) {
    TFastJSON document;
    TJsonObject& order = document.Values("Order").AsArray().AddValue().AsObject();
    order.AddMember("ID", static_cast<int32_t>(id));
    order.AddMember("PrintUID", printUid);
    order.AddMember("Adress").Value().AsArray().AddValue().AsObject().AddMember("ID", 7);
    TJsonArray& positions = order.AddMember("Parts").Value().AsArray();
    int number = 0;
    for (const TSamplePart& p : parts) {
        TJsonObject& part = positions.AddValue().AsObject();
        part.AddMember("TypLine", p.type);
        // Only lines whose type does not start with 't' count, so SampleSecond gets the positions
        // 1, 2, empty, 3, 4, 5.
        part.AddMember("Position", std::string(*p.type == 't' ? "" : std::to_string(++number)));
        part.AddMember("Description1", p.description);
        part.AddMember("Quantity", p.quantity);
        part.AddMember("Price", p.price);
        // The total is computed rather than given, e.g. 12.5 × 32 = 400 for the second part of
        // kFirst.
        part.AddMember("Total", p.quantity * p.price);
    }
    return document.ToText(true);
}

const std::vector<TSamplePart> kFirst = {{"", "Abbrucharbeiten Verkaufsraum", 1, 600},
                                         {"", "Entsorgung Bauschutt (erm\xE4\xDF" "igt)", 12.5, 32}};

std::vector<TSamplePart> SampleSecond() {
    // Copying kFirst keeps the earlier positions at the head, so each invoice repeats the previous
    // one as a cumulative series does.
    std::vector<TSamplePart> second = kFirst;
    second.push_back({"t", "Leistungen M\xE4rz", 0, 0});
    second.push_back({"", "Estrich Backstube", 48, 10.42});
    second.push_back({"", "Fliesen Verkaufsraum, Material", 36.5, 41.9});
    second.push_back({"", "Sockelleisten Eiche", 22, 18.75});
    return second;
}

std::vector<TSamplePart> SampleThird() {
    return {kFirst[0], kFirst[1], {"t", "Leistungen M\xE4rz", 0, 0}, {"", "Estrich Backstube neu", 48, 10.42},
            {"t", "Leistungen April", 0, 0}, {"", "Elektroinstallation Ladentheke", 1, 1480}};
}

// A cumulative series of a bakery's rebuilding: the third invoice lost the tiles and the skirting, and
// the screed's description was edited a little.
std::map<int, std::string> SampleSeries() {
    return {{201, SampleOrder(201, "101", kFirst)}, {202, SampleOrder(202, "102", SampleSecond())},
            {203, SampleOrder(203, "103", SampleThird())}};
}

QWidget* ContentsValidatorSample() {
    return OverOwner([](QWidget* owner) {
        TDataGrid grid(FinalInvoiceGridColumns());
        for (const char* id : {"201", "202", "203"}) grid.SetCell("ID", grid.AppendRow(), id);
        const std::map<int, std::string> series = SampleSeries();
        TBLJSONObject job;
        std::vector<TSamplePart> closing = SampleThird();
        closing.push_back({"t", "Leistungen Juni", 0, 0});
        closing.push_back({"", "Malerarbeiten", 1, 500});
        // The job under check is a fourth, later invoice: the third one plus a June title and a
        // painting position of 1 × 500.
        job.Load(SampleOrder(210, "0", closing), true);
        auto request = [series](const std::string&, TVirtualDataSet& ids, const std::string& folder) {
            for (ids.First(); !ids.Eof(); ids.Next()) {
                // Only IDs found in the series get a file; others are skipped. A field that is not
                // a number makes std::stoi throw, and the file name is appended to folder as it
                // stands.
                auto known = series.find(std::stoi(ids.Fields(0).AsString()));
                if (known != series.end())
                    std::ofstream(folder + std::to_string(known->first) + ".json", std::ios::binary) << known->second;
            }
        };
        TQueryContentsValidatorVisual form(grid, job, request, owner);
        form.exec();
    });
}

const TGalleryRegistrar kCalc({
    {"contents-validator", "the contents validator's report on a cumulative series with missing positions",
     [] { return ContentsValidatorSample(); }},
});

}  // namespace
}  // namespace zr::gallery
