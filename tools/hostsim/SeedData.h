// The data a new host database starts with. Kept apart from the schema so that the demo can grow it
// (more customers, position tables, Akonto entries) without touching the server.
#pragma once

#include "HostDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// One position of a seeded order (texts in UTF-8). TypLine "" is an ordinary position; "t" a text line.
struct TSeedPosition {
    std::string typLine;
    std::string description1;
    double quantity = 1;
    std::string unit = "Stk";
    double price = 0;
    double taxRate = 19;
    std::string description2;
};

// One seeded document of the table Auftraege (texts in UTF-8).
struct TSeedOrder {
    int64_t id = 0;
    std::string number;          // ID_ORDER, e.g. "RE-2024-0001"
    std::string date;            // 'YYYY-MM-DD'
    int pot = 1;                 // 1 = invoice
    int status = 2;              // 2 and 4 are billed invoices
    std::string docType = "Invoice";
    std::string printName = "Rechnung";
    int64_t addressId = 0;
    bool netPrices = true;
    double taxLow = 7, taxHigh = 19;
    std::string luid, linkUid, infoLines;
    std::vector<std::string> info;  // INFO1 ... INFO10, missing ones stay empty
    bool akontoUsed = false;
    double akontoGross = 0, akontoNet = 0;
    std::vector<TSeedPosition> positions;
};

// Adds an address and returns its ID.
int64_t AddSeedAddress(THostDatabase& db, const std::string& firma, const std::string& name,
                       const std::string& strasse, const std::string& plz, const std::string& ort);
// Adds the order with its positions and builds its blobs (OrderBlobs.h).
void AddSeedOrder(THostDatabase& db, const TSeedOrder& order);

// The seed of every new database: the Setup rows (number prefix 15004, layout parts 31 and 32), two
// customers, two billed partial invoices, an offer and the final invoice being edited (the order with
// the highest ID, which the server edits unless told otherwise).
void SeedHostDatabase(THostDatabase& db);

}  // namespace hostsim
