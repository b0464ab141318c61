/*
 * Wraps a job document handed over as JSON. At load time it locates the first order, that order's
 * first address and its parts, and keeps pointers into the parsed tree. The free functions read
 * members through those pointers and never create one, so a missing order, address, part or member
 * reads as empty text, zero or false. Load must run before the readers find anything, and the
 * pointers stay valid until the next Load clears the document.
 */
#include "data/json/UBLJSONObject.h"

#include "data/json/UJsonErrors.h"

namespace zr {
namespace {

constexpr const char* kInvalidDescription = "Invalid JSON Data";

// The member `key` of an object value, or nullptr; never adds one.
const TJsonValue* MemberOf(const TJsonValue* holder, std::string_view key) {
    // A null holder, or one that is an array, text or number rather than an object, yields nullptr
    // here.
    const TJsonObject* object = holder ? holder->ObjectOrNull() : nullptr;
    return object ? object->Find(key) : nullptr;
}

std::string MemberText(const TJsonValue* holder, std::string_view key) {
    const TJsonValue* v = MemberOf(holder, key);
    // Number and boolean members come back as text through AsString, for example true as "true".
    if (v == nullptr) return {};
    // A job from a host that went wrong: the user learns which field, in German, instead of a type error.
    if (v->ObjectOrNull() != nullptr || v->ArrayOrNull() != nullptr)
        throw EJsonError("Das Feld \"" + std::string(key) + "\" des Auftrags ist kein Text.");
    return v->AsString();
}

}  // namespace

void TBLJSONObject::Load(std::string_view source, bool sourceIsText, bool useBackup) {
    // Reset first, so that a load that throws part way leaves the wrapper invalid and showing the
    // default description.
    description_ = kInvalidDescription;
    order_ = nullptr;
    address_ = nullptr;
    parts_ = nullptr;
    document_.Clear();
    // An empty source leaves an empty document and an invalid wrapper, without throwing.
    if (source.empty()) return;
    if (sourceIsText) {
        document_.Parse(source);
    } else {
        document_.LoadFromFile(std::string(source), useBackup, false);
    }
    // When "Order" is absent, Values adds it and AsArray turns that empty value into an empty
    // array, so Elements(0) throws EListError and order_ stays null. The same holds for "Adress"
    // below, which leaves address_ and parts_ null.
    order_ = &document_.Values("Order").AsArray().Elements(0);
    TJsonObject& order = order_->AsObject();
    address_ = &order.Values("Adress").AsArray().Elements(0);
    parts_ = &order.Values("Parts").AsArray();
    if (IsValid()) {
        description_ = MemberText(order_, "PrintName") + " " + MemberText(order_, "PrintUID") + " " +
                       MemberText(address_, "adresssmart");
    }
}

// A job that was never loaded has a null Order(), so every Order reader returns "", 0 or false.
std::string OrderText(const TBLJSONObject& job, std::string_view key) { return MemberText(job.Order(), key); }

double OrderNumber(const TBLJSONObject& job, std::string_view key) {
    const TJsonValue* v = MemberOf(job.Order(), key);
    return v ? v->AsNumber() : 0;
}

int OrderInteger(const TBLJSONObject& job, std::string_view key) {
    const TJsonValue* v = MemberOf(job.Order(), key);
    return v ? v->AsInteger() : 0;
}

bool OrderBoolean(const TBLJSONObject& job, std::string_view key) {
    const TJsonValue* v = MemberOf(job.Order(), key);
    return v && v->AsBoolean();
}

int PartCount(const TBLJSONObject& job) { return job.Parts() ? job.Parts()->Count() : 0; }

const TJsonValue* PartValue(const TBLJSONObject& job, int part, std::string_view key) {
    const TJsonArray* parts = job.Parts();
    // The index is checked here because Elements would throw EListError for part 5 of a four-part
    // job.
    if (!parts || part < 0 || part >= parts->Count()) return nullptr;
    return MemberOf(&parts->Elements(part), key);
}

double PartNumber(const TBLJSONObject& job, int part, std::string_view key) {
    const TJsonValue* v = PartValue(job, part, key);
    return v ? v->AsNumber() : 0;
}

int32_t AddressId(const TBLJSONObject& job) {
    // Address() is null until Load has found it; MemberOf then gives nullptr and the ID reads 0.
    const TJsonValue* id = MemberOf(job.Address(), "ID");
    return id ? id->AsInteger() : 0;
}

}  // namespace zr
