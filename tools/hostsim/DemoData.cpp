#include "DemoData.h"

#include "OrderBlobs.h"
#include "SeedData.h"

#include "calc/UBlobContents.h"

namespace hostsim {
namespace {

enum class TBlobForm { Zlib, Gzip, Plain };

// The host stores blobs compressed in either container, or not at all (documents written by old
// versions); the stand-in's own form is zlib for "Datas" and plain for "ColumnsFormat".
void StoreBlobsAs(THostDatabase& db, int64_t orderId, TBlobForm form) {
    std::string datas, columns;
    {
        TStatement read(db.Handle(), "SELECT Datas, ColumnsFormat FROM Auftraege WHERE ID=?");
        read.Bind(1, orderId);
        if (!read.Step()) throw THostError("Auftrag " + std::to_string(orderId) + " nicht gefunden");
        datas = zr::InflateBlob(read.Blob(0));
        columns = zr::InflateBlob(read.Blob(1));
    }
    auto store = [form](const std::string& bytes) {
        switch (form) {
            case TBlobForm::Zlib: return zr::DeflateZlib(bytes);
            case TBlobForm::Gzip: return zr::DeflateGzip(bytes);
            case TBlobForm::Plain: break;
        }
        return bytes;
    };
    TStatement update(db.Handle(), "UPDATE Auftraege SET Datas=?, ColumnsFormat=? WHERE ID=?");
    update.BindBlob(1, store(datas)).BindBlob(2, store(columns)).Bind(3, orderId);
    update.Step();
}

// The header as the host's editor stores it: RTF with a font table, umlauts as \'hh.
void SetHeader(THostDatabase& db, int64_t orderId, const std::string& rtfBody) {
    TStatement update(db.Handle(), "UPDATE Auftraege SET HeaderText=? WHERE ID=?");
    update.Bind(1, "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
                   "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1\\pard\\lang1031\\f0\\fs16 " +
                       rtfBody + "\\par\r\n}\r\n")
        .Bind(2, orderId);
    update.Step();
}

// A partial invoice that deducts the one before it bills only the difference: its total is the
// positions' total less the Akonto entry.
void BillIncrementOnly(THostDatabase& db, int64_t orderId) {
    TStatement update(db.Handle(),
                      "UPDATE Auftraege SET WW_BRUTTO = WW_BRUTTO - Akonto_Brutto, WW_NETTO = WW_NETTO - Akonto_Netto, "
                      "open_ = 0 WHERE ID=? AND Akonto_Used=1");
    update.Bind(1, orderId);
    update.Step();
}

TSeedPosition Pos(const char* text, double price, double rate, const char* unit = "psch", double quantity = 1) {
    TSeedPosition p;
    p.description1 = text;
    p.price = price;
    p.taxRate = rate;
    p.unit = unit;
    p.quantity = quantity;
    return p;
}

TSeedPosition Text(const char* text) {
    TSeedPosition p;
    p.typLine = "t";
    p.description1 = text;
    p.taxRate = 0;
    p.unit = "";
    p.quantity = 0;
    return p;
}

}  // namespace

void AddDemoData(THostDatabase& db) {
    db.Execute("BEGIN");
    try {
        // Texts of the seed are UTF-8.
        const int64_t schaefer = AddSeedAddress(db, "B\xC3\xA4" "ckerei Sch\xC3\xA4" "fer KG", "J\xC3\xBCrgen Sch\xC3\xA4" "fer",
                                                "Gr\xC3\xBCner Weg 12", "50823", "K\xC3\xB6ln");
        const int64_t weiss = AddSeedAddress(db, "Wei\xC3\x9F & Partner Architekten", "Lena Wei\xC3\x9F",
                                             "Am M\xC3\xBChlbach 3", "70173", "Stuttgart");
        const int64_t kraemer = AddSeedAddress(db, "Kr\xC3\xA4mer Haustechnik", "Uwe Kr\xC3\xA4mer", "Lindenallee 40",
                                               "01067", "Dresden");

        // The cumulative series: each partial invoice repeats every position billed so far and deducts
        // the invoice before it with its Akonto entry. 1000, 1800 and 2500 net in all.
        const std::vector<TSeedPosition> first = {Pos("Abbrucharbeiten Verkaufsraum", 600, 19),
                                                  Pos("Entsorgung Bauschutt (erm\xC3\xA4\xC3\x9Figt)", 400, 7)};
        std::vector<TSeedPosition> second = first;
        second.push_back(Text("Leistungen M\xC3\xA4rz"));
        second.push_back(Pos("Estrich Backstube", 500, 19));
        second.push_back(Pos("Fliesen Verkaufsraum, Material", 300, 7));
        // The third shows what the contents validator is for: the tiles of the second invoice were
        // dropped by mistake (their 300 went into the sanitary line, so the totals still agree), and
        // the screed's description was edited slightly (84 % alike: found up to an accuracy of 80 %).
        std::vector<TSeedPosition> third = {first[0], first[1], second[2], Pos("Estrich Backstube neu", 500, 19)};
        third.push_back(Text("Leistungen April"));
        third.push_back(Pos("Elektroinstallation Ladentheke", 400, 19));
        third.push_back(Pos("Sanit\xC3\xA4robjekte, Lieferung", 600, 7));

        TSeedOrder a;
        a.id = 201;
        a.number = "RE-2024-0101";
        a.date = "2024-03-04";
        a.status = 2;
        a.printName = "1. Abschlagsrechnung";
        a.addressId = schaefer;
        a.luid = "{7A2B3C40-0201-4000-8000-000000000201}";
        a.linkUid = "{7A2B3C40-2222-4000-8000-000000000002}";
        a.info = {"Umbau B\xC3\xA4" "ckerei Sch\xC3\xA4" "fer", "Auftrag 2024-17"};
        a.positions = first;
        AddSeedOrder(db, a);
        SetHeader(db, a.id, "Bauvorhaben: Umbau B\\'e4ckerei Sch\\'e4fer, Gr\\'fcner Weg 12, K\\'f6ln\\par "
                            "\\b 1. Abschlagsrechnung\\b0  f\\'fcr die Arbeiten bis Februar");

        TSeedOrder b = a;
        b.id = 202;
        b.number = "RE-2024-0102";
        b.date = "2024-04-02";
        b.status = 4;
        b.printName = "2. Abschlagsrechnung";
        b.luid = "{7A2B3C40-0201-4000-8000-000000000202}";
        b.positions = second;
        b.akontoUsed = true;
        b.akontoGross = 1142;  // 600 + 19 % and 400 + 7 %
        b.akontoNet = 1000;
        AddSeedOrder(db, b);
        BillIncrementOnly(db, b.id);
        StoreBlobsAs(db, b.id, TBlobForm::Gzip);
        SetHeader(db, b.id, "Bauvorhaben: Umbau B\\'e4ckerei Sch\\'e4fer\\par \\b 2. Abschlagsrechnung\\b0 "
                            "\\par Abz\\'fcglich der 1. Abschlagsrechnung RE-2024-0101");

        TSeedOrder c = a;
        c.id = 203;
        c.number = "RE-2024-0103";
        c.date = "2024-05-06";
        c.status = 2;
        c.printName = "3. Abschlagsrechnung";
        c.luid = "{7A2B3C40-0201-4000-8000-000000000203}";
        c.positions = third;
        c.akontoUsed = true;
        c.akontoGross = 2058;  // 1100 + 19 % and 700 + 7 %
        c.akontoNet = 1800;
        AddSeedOrder(db, c);
        BillIncrementOnly(db, c.id);
        StoreBlobsAs(db, c.id, TBlobForm::Plain);
        SetHeader(db, c.id, "Bauvorhaben: Umbau B\\'e4ckerei Sch\\'e4fer\\par \\b 3. Abschlagsrechnung\\b0 "
                            "\\par Abz\\'fcglich der 2. Abschlagsrechnung RE-2024-0102 \\endash  Stand Mai");

        // A standard series: each partial invoice bills its own work, no Akonto entries.
        TSeedOrder s1;
        s1.id = 204;
        s1.number = "RE-2024-0104";
        s1.date = "2024-02-12";
        s1.status = 2;
        s1.printName = "Abschlagsrechnung Planung";
        s1.addressId = weiss;
        s1.luid = "{7A2B3C40-0201-4000-8000-000000000204}";
        s1.info = {"Neubau B\xC3\xBCrogeb\xC3\xA4ude M\xC3\xBChlbach"};
        s1.positions = {Pos("Entwurfsplanung, Leistungsphase 3", 4200, 19), Pos("Fachbuch Baurecht", 49.9, 7, "Stk", 2)};
        AddSeedOrder(db, s1);
        SetHeader(db, s1.id, "Neubau B\\'fcrogeb\\'e4ude M\\'fchlbach\\par Abschlagsrechnung Planung");

        TSeedOrder s2 = s1;
        s2.id = 205;
        s2.number = "RE-2024-0105";
        s2.date = "2024-04-15";
        s2.status = 4;
        s2.printName = "Abschlagsrechnung Genehmigung";
        s2.luid = "{7A2B3C40-0201-4000-8000-000000000205}";
        s2.positions = {Pos("Genehmigungsplanung, Leistungsphase 4", 2750.5, 19), Pos("Kopien und Pl\xC3\xA4ne", 83.45, 7)};
        s2.netPrices = false;  // amounts as gross prices
        AddSeedOrder(db, s2);
        SetHeader(db, s2.id, "Neubau B\\'fcrogeb\\'e4ude M\\'fchlbach\\par Abschlagsrechnung Genehmigung");

        // An invoice that was cancelled (state 3): never a partial payment.
        TSeedOrder cancelled;
        cancelled.id = 206;
        cancelled.number = "RE-2024-0106";
        cancelled.date = "2024-03-20";
        cancelled.status = 3;
        cancelled.printName = "Rechnung (storniert)";
        cancelled.addressId = kraemer;
        cancelled.luid = "{7A2B3C40-0201-4000-8000-000000000206}";
        cancelled.positions = {Pos("Heizungswartung", 320, 19)};
        AddSeedOrder(db, cancelled);

        // The final invoice being edited: the whole work, linked to the cumulative series, with the
        // Akonto entry an earlier transfer booked (the series' 2500 net).
        TSeedOrder closing = a;
        closing.id = kDemoFinalInvoiceId;
        closing.number = "RE-2024-0110";
        closing.date = "2024-06-28";
        closing.status = 1;
        closing.printName = "Schlussrechnung";
        closing.luid = "{7A2B3C40-0201-4000-8000-000000000210}";
        closing.infoLines = "X,201,,,,,,,,,0\r\nX,202,,,,,,,,,0\r\n\"X\",\"203\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\"\r\n";
        closing.positions = third;
        closing.positions.push_back(Text("Leistungen Juni"));
        closing.positions.push_back(Pos("Malerarbeiten", 500, 19));
        closing.positions.push_back(Pos("Ladeneinrichtung, Montage", 200, 7));
        closing.akontoUsed = true;
        closing.akontoGross = 2855;  // 1500 + 19 % and 1000 + 7 %
        closing.akontoNet = 2500;
        AddSeedOrder(db, closing);
        SetHeader(db, closing.id, "Bauvorhaben: Umbau B\\'e4ckerei Sch\\'e4fer, K\\'f6ln\\par \\b Schlussrechnung\\b0");
        db.Execute("COMMIT");
    } catch (...) {
        db.Execute("ROLLBACK");
        throw;
    }
}

}  // namespace hostsim
