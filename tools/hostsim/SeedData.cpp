/*
 * Fills a new host database through prepared inserts. AddSeedAddress hands back the new address
 * row ID. AddSeedOrder writes one Auftraege row, one Positionen row per position, and then the
 * order's blobs. SeedHostDatabase chains these into the Setup rows, two addresses and four orders;
 * the addresses come first because their returned IDs become the orders' addressId.
 */
#include "SeedData.h"

#include "OrderBlobs.h"

namespace hostsim {

int64_t AddSeedAddress(THostDatabase& db, const std::string& firma, const std::string& name,
                       const std::string& strasse, const std::string& plz, const std::string& ort) {
    TStatement insert(db.Handle(), "INSERT INTO Adressen (Firma, Name, Strasse, PLZ, Ort) VALUES (?,?,?,?,?)");
    insert.Bind(1, firma).Bind(2, name).Bind(3, strasse).Bind(4, plz).Bind(5, ort);
    insert.Step();
    // This is the row ID of the insert just stepped on this connection, so nothing else may insert
    // on the same handle in between.
    return sqlite3_last_insert_rowid(db.Handle());
}

void AddSeedOrder(THostDatabase& db, const TSeedOrder& order) {
    // There are 28 placeholders: the 18 named columns before INFO1, and INFO1 to INFO10, which the
    // loop below binds to positions 19 to 28.
    std::string sql =
        "INSERT INTO Auftraege (ID, ID_ORDER, DATE, POT, STATUS, DocType, PrintName, AdressID, data_netto, "
        "steuer_low_set, steuer_high_set, LUID, LINKUID, InfoLines, Akonto_Used, Akonto_Brutto, Akonto_Netto, "
        "HeaderText, INFO1, INFO2, INFO3, INFO4, INFO5, INFO6, INFO7, INFO8, INFO9, INFO10) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    TStatement insert(db.Handle(), sql);
    insert.Bind(1, order.id).Bind(2, order.number).Bind(3, order.date).Bind(4, int64_t{order.pot});
    insert.Bind(5, int64_t{order.status}).Bind(6, order.docType).Bind(7, order.printName);
    // Booleans are stored as the integers 1 and 0.
    insert.Bind(8, order.addressId).Bind(9, int64_t{order.netPrices ? 1 : 0});
    insert.Bind(10, order.taxLow).Bind(11, order.taxHigh).Bind(12, order.luid).Bind(13, order.linkUid);
    insert.Bind(14, order.infoLines).Bind(15, int64_t{order.akontoUsed ? 1 : 0});
    insert.Bind(16, order.akontoGross).Bind(17, order.akontoNet);
    // HeaderText is a one-group RTF text; for order 101 it becomes {\rtf1\ansi 1.
    // Abschlagsrechnung RE-2024-0001}.
    insert.Bind(18, std::string("{\\rtf1\\ansi ") + order.printName + " " + order.number + "}");
    // Entries of info beyond the tenth are ignored, and missing ones are bound as NULL; order 101
    // has one entry, so INFO1 is set and INFO2 to INFO10 are NULL.
    for (int i = 0; i < 10; ++i) {
        if (static_cast<size_t>(i) < order.info.size())
            insert.Bind(19 + i, order.info[static_cast<size_t>(i)]);
        else
            insert.BindNull(19 + i);
    }
    insert.Step();
    // PosNr counts from 1 in vector order and is also written as the Position text.
    int64_t posNr = 0;
    for (const TSeedPosition& p : order.positions) {
        ++posNr;
        TStatement position(db.Handle(),
                            "INSERT INTO Positionen (AuftragID, PosNr, TypLine, Position, Description1, Description2, "
                            "Quantity, Unit, Price, TaxRate, Total) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        // Only ordinary positions (empty typLine) carry a price and a total; a "t" text line gets
        // 0 for both. For example, "Fenster einbauen" with 4 × 450 gets Total 1800.
        bool amount = p.typLine.empty();
        position.Bind(1, order.id).Bind(2, posNr).Bind(3, p.typLine).Bind(4, std::to_string(posNr));
        position.Bind(5, p.description1).Bind(6, p.description2).Bind(7, p.quantity).Bind(8, p.unit);
        position.Bind(9, amount ? p.price : 0.0).Bind(10, p.taxRate).Bind(11, amount ? p.price * p.quantity : 0.0);
        position.Step();
    }
    // Runs after every position is inserted, so the blobs are built from the complete order.
    RefreshOrderBlobs(db, order.id);
}

void SeedHostDatabase(THostDatabase& db) {
    db.Execute(
        "INSERT INTO Setup (Ident, StringItem, logo) VALUES "
        "(15004, '3', NULL), (31, NULL, 'Hauptlayout Teil 1'), (32, NULL, 'Hauptlayout Teil 2')");
    // Both IDs are taken from the inserts rather than assumed, and they feed addressId below.
    int64_t mueller = AddSeedAddress(db, "M\xC3\xBCller Bau GmbH", "Hans M\xC3\xBCller", "Hauptstra\xC3\x9F" "e 1",
                                     "80331", "M\xC3\xBCnchen");
    int64_t schmidt = AddSeedAddress(db, "Schmidt & S\xC3\xB6hne", "Eva Schmidt", "Ringweg 7", "50667", "K\xC3\xB6ln");

    TSeedOrder first;
    first.id = 101;
    first.number = "RE-2024-0001";
    first.date = "2024-03-01";
    first.status = 2;
    first.printName = "1. Abschlagsrechnung";
    first.addressId = mueller;
    first.luid = "{6F1C2A10-0001-4000-8000-000000000101}";
    first.linkUid = "{6F1C2A10-1111-4000-8000-000000000001}";
    first.info = {"Bauvorhaben Hauptstra\xC3\x9F" "e"};
    first.positions = {{"", "Rohbau Erdgeschoss", 1, "psch", 10000, 19, ""},
                       {"", "Baustelleneinrichtung", 1, "psch", 1500, 19, ""}};
    AddSeedOrder(db, first);

    // Starts as a copy of the first order, so the address, linkUid and info carry over and only
    // the fields set here differ.
    TSeedOrder second = first;
    second.id = 102;
    second.number = "RE-2024-0002";
    second.date = "2024-04-02";
    second.status = 4;
    second.printName = "2. Abschlagsrechnung";
    second.luid = "{6F1C2A10-0001-4000-8000-000000000102}";
    second.positions = {{"", "Rohbau Obergeschoss", 1, "psch", 8000, 19, ""},
                        {"t", "Leistungszeitraum April", 0, "", 0, 0, ""},
                        {"", "Fenster einbauen", 4, "Stk", 450, 19, "inkl. Dichtung"}};
    AddSeedOrder(db, second);

    // Built from defaults rather than copied: pot and status 0, the Offer doc type, the second
    // customer, and no linkUid or info.
    TSeedOrder offer;
    offer.id = 103;
    offer.number = "AN-2024-0007";
    offer.date = "2024-02-10";
    offer.pot = 0;
    offer.status = 0;
    offer.docType = "Offer";
    offer.printName = "Angebot";
    offer.addressId = schmidt;
    offer.luid = "{6F1C2A10-0001-4000-8000-000000000103}";
    offer.positions = {{"", "Dachsanierung", 1, "psch", 12000, 19, ""}};
    AddSeedOrder(db, offer);

    // Also copies the first order; with ID 104 it is the highest, and its positions repeat those
    // of 101 and 102 plus one at 7 %, for a net of 10000 + 1500 + 8000 + 1800 + 2000 = 23300.
    TSeedOrder closing = first;
    closing.id = 104;
    closing.number = "RE-2024-0003";
    closing.date = "2024-05-06";
    closing.status = 1;
    closing.printName = "Schlussrechnung";
    closing.luid = "{6F1C2A10-0001-4000-8000-000000000104}";
    // Holds one line for 101 and one for 102, the IDs of the two partial invoices seeded above.
    closing.infoLines = "X,101,,,,,,,,,0\r\nX,102,,,,,,,,,0\r\n";
    closing.positions = {{"", "Rohbau Erdgeschoss", 1, "psch", 10000, 19, ""},
                       {"", "Baustelleneinrichtung", 1, "psch", 1500, 19, ""},
                       {"", "Rohbau Obergeschoss", 1, "psch", 8000, 19, ""},
                       {"", "Fenster einbauen", 4, "Stk", 450, 19, "inkl. Dichtung"},
                       {"", "Au\xC3\x9F" "enanlagen", 1, "psch", 2000, 7, ""}};
    AddSeedOrder(db, closing);
}

}  // namespace hostsim
