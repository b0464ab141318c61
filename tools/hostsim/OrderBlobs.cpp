/*
 * Rebuilds an order's grid blobs and totals from its position rows and its Akonto columns. It
 * first reads the order's net-price flag and Akonto values, throwing if the order is missing. It
 * then walks the positions in PosNr order, turning each into a row of CP1252 texts and formatted
 * numbers, and sums the net and gross amounts of the lines that carry one. The row table is
 * zlib-compressed into Datas. The column collection, with the Akonto entry in the SummeBetrag pick
 * list, becomes ColumnsFormat. A single UPDATE writes both blobs with the totals.
 */
#include "OrderBlobs.h"

#include "calc/UBlobContents.h"
#include "calc/UColumnsFormat.h"
#include "calc/UPositionTable.h"
#include "text/UCodePage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace hostsim {
namespace {

// Amounts in the position table and in the gross Akonto item are written the host's (German) way.
std::string GermanAmount(double value) {
    // Two decimals, then a comma for the point, with no thousands separator: 1234.5 gives
    // "1234,50".
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result = text;
    for (char& c : result)
        if (c == '.') c = ',';
    return result;
}

std::string PointAmount(double value) {
    // Same two decimals but keeps the point: 1234.5 gives "1234.50".
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Number(double value) {
    char text[64];
    // %g drops trailing zeros and uses six significant digits: 2.0 gives "2", 0.5 gives "0.5" and
    // 1234567 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool CarriesAmount(const std::string& typLine) {
    // Lines of these types still become rows, but they add nothing to the net and gross sums.
    return !(typLine == "a" || typLine == "t" || typLine == "-" || typLine == "\x81");
}

// Items of the "SummeBetrag" pick list: 0 the Akonto flag, 3 the gross amount (local separator), 16 the
// net amount (point). The others hold the host's further column settings, which nobody reads here.
constexpr size_t kPickListItems = 17;

}  // namespace

void RefreshOrderBlobs(THostDatabase& db, int64_t orderId) {
    bool netPrices = false, akontoUsed = false;
    double akontoGross = 0, akontoNet = 0;
    {
        TStatement order(db.Handle(), "SELECT data_netto, Akonto_Used, Akonto_Brutto, Akonto_Netto FROM Auftraege WHERE ID=?");
        order.Bind(1, orderId);
        // An unknown order throws before anything is read or written. The scope ends the statement
        // before the next ones are prepared.
        if (!order.Step()) throw THostError("Auftrag " + std::to_string(orderId) + " nicht gefunden");
        netPrices = order.Int(0) != 0;
        akontoUsed = order.Int(1) != 0;
        akontoGross = order.Float(2);
        akontoNet = order.Float(3);
    }
    // Field names and captions pair up by index. Each row below has these eight entries plus
    // Description2 as a ninth.
    const std::vector<std::string> fieldNames{"TColumn-1", "Pos.", "Stueck", "Einheit", "Bezeichnung1",
                                              "Einzelbetrag", "Steuer", "SummeBetrag"};
    const std::vector<std::string> captions{"Typ", "Pos.", "Menge", "Einheit", "Bezeichnung",
                                            "Einzelpreis", "MwSt", "Gesamt"};
    std::vector<std::vector<std::string>> rows;
    double net = 0, gross = 0;
    TStatement positions(db.Handle(),
                         "SELECT TypLine, Position, Quantity, Unit, Description1, Price, TaxRate, Total, Description2 "
                         "FROM Positionen WHERE AuftragID=? ORDER BY PosNr, ID");
    positions.Bind(1, orderId);
    while (positions.Step()) {
        // The type is converted before CarriesAmount tests it, so it is compared in CP1252.
        std::string typLine = zr::Utf8ToCp1252(positions.Text(0));
        double rate = positions.Float(6), total = positions.Float(7);
        rows.push_back({typLine, zr::Utf8ToCp1252(positions.Text(1)), Number(positions.Float(2)),
                        zr::Utf8ToCp1252(positions.Text(3)), zr::Utf8ToCp1252(positions.Text(4)),
                        GermanAmount(positions.Float(5)), Number(rate), GermanAmount(total),
                        zr::Utf8ToCp1252(positions.Text(8))});
        if (!CarriesAmount(typLine)) continue;
        // With net prices, Total is net: total 100 at rate 19 adds 100 to net and 119 to gross.
        // With gross prices, total 119 at rate 19 adds 119 to gross and 119*100/119 = 100 to net.
        if (netPrices) {
            net += total;
            gross += total + total / 100 * rate;
        } else {
            gross += total;
            net += total * 100 / (rate + 100);
        }
    }
    std::string datas = zr::DeflateZlib(zr::WritePositionTable(fieldNames, captions, rows));

    std::vector<zr::TColumnItem> columns;
    for (const std::string& name : fieldNames) {
        zr::TColumnItem column;
        column.FieldName = name;
        if (name == "SummeBetrag") {
            // Seventeen empty items make indexes 3 and 16 valid; every other column carries only
            // its field name.
            column.PickList.assign(kPickListItems, std::string());
            column.PickList[0] = akontoUsed ? "1" : "0";
            // The same Akonto value appears twice: with Akonto gross 50, item 3 is "50,00" and
            // item 16 holds the net value with a point.
            column.PickList[3] = GermanAmount(akontoGross);
            column.PickList[16] = PointAmount(akontoNet);
        }
        columns.push_back(std::move(column));
    }
    std::string columnsFormat = zr::WriteColumnsFormat(columns);

    TStatement update(db.Handle(),
                      "UPDATE Auftraege SET Datas=?, ColumnsFormat=?, WW_NETTO=?, WW_BRUTTO=?, open_=? WHERE ID=?");
    update.BindBlob(1, datas).BindBlob(2, columnsFormat).Bind(3, net).Bind(4, gross);
    // open_ is the gross total less the Akonto gross only when Akonto is used: gross 119 with
    // Akonto 50 gives 69, and 119 without it.
    update.Bind(5, gross - (akontoUsed ? akontoGross : 0.0)).Bind(6, orderId);
    update.Step();
}

}  // namespace hostsim
