#include "data/json/UBLJSONObject.h"

namespace zr {
namespace {
constexpr const char* kInvalidDescription = "Invalid JSON Data";
}

void TBLJSONObject::Load(std::string_view source, bool sourceIsText, bool useBackup) {
    description_ = kInvalidDescription;
    order_ = nullptr;
    address_ = nullptr;
    parts_ = nullptr;
    document_.Clear();
    if (source.empty()) return;
    if (sourceIsText) {
        document_.Parse(source);
    } else {
        document_.LoadFromFile(std::string(source), useBackup, false);
    }
    order_ = &document_.Values("Order").AsArray().Elements(0);
    TJsonObject& order = order_->AsObject();
    address_ = &order.Values("Adress").AsArray().Elements(0);
    parts_ = &order.Values("Parts").AsArray();
    if (IsValid()) {
        description_ = order.Values("PrintName").AsString() + " " + order.Values("PrintUID").AsString() + " " +
                       address_->AsObject().Values("adresssmart").AsString();
    }
}

}  // namespace zr
