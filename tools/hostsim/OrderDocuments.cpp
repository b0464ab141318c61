/*
 * Builds the JSON document the host hands out for one order. The order row is read once, and its
 * columns are written as members under the host's names, with every text converted from UTF-8 to
 * CP1252 and amounts kept as numbers. An "Adress" array with exactly one object follows; it is
 * full when the linked address exists and holds only the ID otherwise. A "Parts" array holds one
 * object per position, in PosNr order. LastOrderId gives the highest order ID, or 0.
 */
#include "OrderDocuments.h"

#include "data/json/UFastJSON.h"
#include "text/UCodePage.h"

namespace hostsim {
namespace {

// Every text member passes through here, because the database holds UTF-8 and the document carries
// CP1252.
std::string Cp(const std::string& utf8) { return zr::Utf8ToCp1252(utf8); }

// The address on one line, as the host's "adresssmart" shows it.
std::string SmartAddress(const std::string& firma, const std::string& strasse, const std::string& plz,
                         const std::string& ort) {
    // Parts are joined by ", " and empty ones are skipped: "A", "B", "10", "C" gives "A, B, 10 C",
    // and with no firma it gives "B, 10 C".
    std::string text = firma;
    if (!strasse.empty()) text += (text.empty() ? "" : ", ") + strasse;
    // PLZ and Ort are joined by a space only when both are present, so "10" alone stays "10".
    std::string place = plz + (plz.empty() || ort.empty() ? "" : " ") + ort;
    if (!place.empty()) text += (text.empty() ? "" : ", ") + place;
    return text;
}

}  // namespace

int64_t LastOrderId(THostDatabase& db) {
    // MAX over an empty table still returns one row holding NULL, which Int reads as 0.
    TStatement last(db.Handle(), "SELECT MAX(ID) FROM Auftraege");
    return last.Step() ? last.Int(0) : 0;
}

std::string OrderDocumentText(THostDatabase& db, int64_t orderId) {
    TStatement order(db.Handle(),
                     "SELECT LUID, LINKUID, ID, DocType, PrintName, ID_ORDER, InfoLines, Akonto_Used, Akonto_Brutto, "
                     "Akonto_Netto, steuer_low_set, steuer_high_set, data_netto, DATE, WW_BRUTTO, WW_NETTO, AdressID, "
                     "INFO1, INFO2, INFO3, INFO4, INFO5, INFO6, INFO7, INFO8, INFO9, INFO10 "
                     "FROM Auftraege WHERE ID=?");
    order.Bind(1, orderId);
    // A missing order throws before any JSON is built.
    if (!order.Step()) throw THostError("Auftrag " + std::to_string(orderId) + " nicht gefunden");

    zr::TFastJSON document;
    // "Order" is an array holding this one object.
    zr::TJsonObject& o = document.Values("Order").AsArray().AddValue().AsObject();
    o.AddMember("LUID", Cp(order.Text(0)));
    o.AddMember("LINKUID", Cp(order.Text(1)));
    // The 64-bit row ID is narrowed to a 32-bit member.
    o.AddMember("ID", static_cast<int32_t>(order.Int(2)));
    o.AddMember("DocType", Cp(order.Text(3)));
    o.AddMember("PrintName", Cp(order.Text(4)));
    // The PrintUID member is filled from the ID_ORDER column.
    o.AddMember("PrintUID", Cp(order.Text(5)));
    o.AddMember("InfoLines", Cp(order.Text(6)));
    // Columns 17 to 26 of the SELECT are INFO1 to INFO10, written as Info1 to Info10.
    for (int i = 0; i < 10; ++i) o.AddMember("Info" + std::to_string(i + 1), Cp(order.Text(17 + i)));
    o.AddMember("Akonto.Used", order.Int(7) != 0);
    o.AddMember("Akonto.Value", order.Float(8));
    o.AddMember("Akonto.Value.Netto", order.Float(9));
    o.AddMember("Setup.TaxL", order.Float(10));
    o.AddMember("Setup.TaxH", order.Float(11));
    o.AddMember("NettoPrices", order.Int(12) != 0);
    o.AddMember("Date", Cp(order.Text(13)));
    o.AddMember("Brutto", order.Float(14));
    o.AddMember("Netto", order.Float(15));
    // A NULL AdressID reads as 0 and takes the no-match branch below unless an address with ID 0
    // exists.
    int64_t addressId = order.Int(16);

    // The array always gets exactly one object, whether or not the address row is found.
    zr::TJsonArray& addresses = o.AddMember("Adress").Value().AsArray();
    TStatement address(db.Handle(), "SELECT ID, Firma, Name, Strasse, PLZ, Ort FROM Adressen WHERE ID=?");
    address.Bind(1, addressId);
    zr::TJsonObject& a = addresses.AddValue().AsObject();
    if (address.Step()) {
        a.AddMember("ID", static_cast<int32_t>(address.Int(0)));
        // The one-line address is built from the UTF-8 columns and then converted once.
        a.AddMember("adresssmart", Cp(SmartAddress(address.Text(1), address.Text(3), address.Text(4), address.Text(5))));
        a.AddMember("Firma", Cp(address.Text(1)));
        a.AddMember("Name", Cp(address.Text(2)));
        a.AddMember("Strasse", Cp(address.Text(3)));
        a.AddMember("PLZ", Cp(address.Text(4)));
        a.AddMember("Ort", Cp(address.Text(5)));
    } else {
        // Without a matching address, only the ID and an empty adresssmart are given.
        a.AddMember("ID", static_cast<int32_t>(addressId));
        a.AddMember("adresssmart", "");
    }

    zr::TJsonArray& parts = o.AddMember("Parts").Value().AsArray();
    TStatement positions(db.Handle(),
                         "SELECT TypLine, Position, Description1, Description2, Quantity, Unit, Price, TaxRate, Total "
                         "FROM Positionen WHERE AuftragID=? ORDER BY PosNr, ID");
    positions.Bind(1, orderId);
    while (positions.Step()) {
        zr::TJsonObject& p = parts.AddValue().AsObject();
        p.AddMember("TypLine", Cp(positions.Text(0)));
        p.AddMember("Position", Cp(positions.Text(1)));
        p.AddMember("Description1", Cp(positions.Text(2)));
        p.AddMember("Description2", Cp(positions.Text(3)));
        p.AddMember("Quantity", positions.Float(4));
        p.AddMember("Unit", Cp(positions.Text(5)));
        p.AddMember("Price", positions.Float(6));
        p.AddMember("TaxRate", positions.Float(7));
        p.AddMember("Total", positions.Float(8));
    }
    return document.ToText(true);
}

}  // namespace hostsim
