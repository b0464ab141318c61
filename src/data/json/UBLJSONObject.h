// The job document the host hands over, with its order, address and positions found, and its members as
// the program reads them.
#pragma once

#include "data/json/UFastJSON.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

class TBLJSONObject {
public:
    TBLJSONObject() = default;
    TBLJSONObject(const TBLJSONObject&) = delete;
    TBLJSONObject& operator=(const TBLJSONObject&) = delete;

    // Loads the job from a text (`sourceIsText`) or from the file named by `source` (with the backup
    // fallback when `useBackup`; file failures are swallowed). Then Order = Order[0], Address =
    // Order[0].Adress[0], Parts = Order[0].Parts; a missing or empty "Order" or "Adress" array throws
    // EListError and leaves the wrapper invalid. A parse failure of a text source is thrown.
    void Load(std::string_view source, bool sourceIsText, bool useBackup = true);
    // Whether Order, Address and Parts were all found.
    bool IsValid() const { return order_ != nullptr && address_ != nullptr && parts_ != nullptr; }
    // "PrintName PrintUID adresssmart" of a valid job, else "Invalid JSON Data".
    const std::string& Description() const { return description_; }

    TFastJSON& Document() { return document_; }
    const TFastJSON& Document() const { return document_; }
    // Point into Document(); nullptr until found.
    TJsonValue* Order() const { return order_; }
    TJsonValue* Address() const { return address_; }
    TJsonArray* Parts() const { return parts_; }

private:
    TFastJSON document_;
    std::string description_ = "Invalid JSON Data";
    TJsonValue* order_ = nullptr;
    TJsonValue* address_ = nullptr;
    TJsonArray* parts_ = nullptr;
};

// --- The job's members as the program reads them. Reading never adds a member (the job is saved back as it
// is): a missing member, or one of an order, address or part that is not there, reads as "", 0 or false.
// Names are matched ignoring the case of A-Z.

// Order[0]'s members.
std::string OrderText(const TBLJSONObject& job, std::string_view key);
double OrderNumber(const TBLJSONObject& job, std::string_view key);
int OrderInteger(const TBLJSONObject& job, std::string_view key);
bool OrderBoolean(const TBLJSONObject& job, std::string_view key);

// Number of parts (0 for a job without parts).
int PartCount(const TBLJSONObject& job);
// The member `key` of the part, or nullptr (no such part, a part that is no object, no such member).
const TJsonValue* PartValue(const TBLJSONObject& job, int part, std::string_view key);
double PartNumber(const TBLJSONObject& job, int part, std::string_view key);

// The customer's address ID, Order[0].Adress[0]."ID".
int32_t AddressId(const TBLJSONObject& job);

}  // namespace zr
