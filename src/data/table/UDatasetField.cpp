/*
 * Reads and writes one field of the table's current record through its dataset. Reads go by field
 * index to the dataset's typed value accessors and convert by the field's value kind; dates and
 * times are doubles of the Float kind. Every write follows the same order: CheckFieldWritable,
 * then a change to the dataset's record buffer, then FieldWritten. A setter whose kind needs
 * another form hands the value to the matching setter and returns at once, so FieldWritten runs
 * once per write. Text fields take every non-text value as formatted text through SetAsString.
 */
#include "data/table/UDatasetField.h"

#include "data/table/UVirtualDataset.h"
#include "text/UCodePage.h"
#include "text/UFormat.h"
#include "text/UTextConvert.h"
#include "text/UTextMessages.h"

#include <cmath>

namespace zr {
namespace {

constexpr std::string_view kTrueText = "True";
constexpr std::string_view kFalseText = "False";

// A number rounded to an integer (ties to even, as the host's Round does); EConvertError when it has none.
int64_t RoundToInteger(double value, int64_t low, int64_t high) {
    // std::nearbyint uses the current rounding mode, ties to even by default: 2.5 gives 2 and 3.5
    // gives 4.
    const double rounded = std::nearbyint(value);
    // The upper bound uses both `< -low` and `<= high` because INT64_MAX becomes 2^63 as a double,
    // which would overflow the cast; `< -low` shuts out 2^63 itself. A NaN fails every comparison
    // and also throws. Example: 9.3e18 is above 2^63 (about 9.22e18) and throws.
    if (!(rounded >= static_cast<double>(low) && rounded < -static_cast<double>(low) &&
          rounded <= static_cast<double>(high))) {
        throw EConvertError(InvalidIntegerMessage(FloatToStr(value)));
    }
    return static_cast<int64_t>(rounded);
}

// True for a text that starts a true word ("T", "Y"), as the host reads a text field as a boolean.
bool TextAsBoolean(std::string_view text) {
    // Only the first character counts, so "Yes" and "tomato" are true and the empty text is false.
    return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

}  // namespace

// The value kind is worked out once from the type here; every read and write then switches on it.
TField::TField(TVirtualDataSet& dataSet, int index, const TFieldDef& def)
    : dataSet_(&dataSet),
      index_(index),
      name_(def.name),
      type_(def.dataType),
      size_(def.size),
      kind_(ValueKindOf(def.dataType)) {}

// A field of kind None has no stored value and always reads as null.
bool TField::IsNull() const { return kind_ == TValueKind::None || dataSet_->ValueIsNull(index_); }

std::string TField::AsString() const {
    if (IsNull()) return {};
    switch (kind_) {
        case TValueKind::Integer: return std::to_string(dataSet_->ValueInteger(index_));
        case TValueKind::Boolean: return std::string(dataSet_->ValueBoolean(index_) ? kTrueText : kFalseText);
        // Float kind also holds dates and times, so the type picks the text form.
        case TValueKind::Float: {
            const double value = dataSet_->ValueFloat(index_);
            if (type_ == ftDate) return DateToStr(value);
            if (type_ == ftTime) return TimeToStr(value);
            if (type_ == ftDateTime) return DateTimeToStr(value);
            return FloatToStr(value);
        }
        case TValueKind::Text: return std::string(dataSet_->ValueText(index_));
        case TValueKind::None: break;
    }
    return {};
}

int64_t TField::AsLargeInt() const {
    if (IsNull()) return 0;
    switch (kind_) {
        case TValueKind::Integer: return dataSet_->ValueInteger(index_);
        case TValueKind::Boolean: return dataSet_->ValueBoolean(index_) ? 1 : 0;
        // Fractions round ties to even, and a value outside the int64 range throws EConvertError.
        case TValueKind::Float: return RoundToInteger(dataSet_->ValueFloat(index_), INT64_MIN, INT64_MAX);
        case TValueKind::Text: return StrToInt64(dataSet_->ValueText(index_));
        case TValueKind::None: break;
    }
    return 0;
}

int32_t TField::AsInteger() const {
    if (IsNull()) return 0;
    switch (kind_) {
        case TValueKind::Float:
            // A float is range-checked against int32 here instead of being narrowed after
            // AsLargeInt.
            return static_cast<int32_t>(RoundToInteger(dataSet_->ValueFloat(index_), INT32_MIN, INT32_MAX));
        case TValueKind::Text: return StrToInt(dataSet_->ValueText(index_));
        // Integer and Boolean kinds go through AsLargeInt and are cast to 32 bits.
        default: return static_cast<int32_t>(AsLargeInt());
    }
}

double TField::AsFloat() const {
    if (IsNull()) return 0;
    switch (kind_) {
        case TValueKind::Integer: return static_cast<double>(dataSet_->ValueInteger(index_));
        case TValueKind::Boolean: return dataSet_->ValueBoolean(index_) ? 1 : 0;
        case TValueKind::Float: return dataSet_->ValueFloat(index_);
        case TValueKind::Text: return StrToFloat(dataSet_->ValueText(index_));
        case TValueKind::None: break;
    }
    return 0;
}

double TField::AsCurrency() const { return AsFloat(); }

TDateTime TField::AsDateTime() const {
    if (IsNull()) return 0;
    // Only a text is parsed as a date-time; any other kind gives its number through AsFloat.
    if (kind_ == TValueKind::Text) return StrToDateTime(dataSet_->ValueText(index_));
    return AsFloat();
}

bool TField::AsBoolean() const {
    if (IsNull()) return false;
    switch (kind_) {
        case TValueKind::Integer: return dataSet_->ValueInteger(index_) != 0;
        case TValueKind::Boolean: return dataSet_->ValueBoolean(index_);
        case TValueKind::Float: return dataSet_->ValueFloat(index_) != 0;
        case TValueKind::Text: return TextAsBoolean(dataSet_->ValueText(index_));
        case TValueKind::None: break;
    }
    return false;
}

TFieldValue TField::Value() const {
    // The variant alternative follows the kind; null always gives monostate.
    if (IsNull()) return std::monostate{};
    switch (kind_) {
        case TValueKind::Integer: return dataSet_->ValueInteger(index_);
        case TValueKind::Boolean: return dataSet_->ValueBoolean(index_);
        case TValueKind::Float: return dataSet_->ValueFloat(index_);
        case TValueKind::Text: return std::string(dataSet_->ValueText(index_));
        case TValueKind::None: break;
    }
    return std::monostate{};
}

void TField::Clear() {
    dataSet_->CheckFieldWritable(*this);
    dataSet_->buffer_.SetNull(index_);
    dataSet_->FieldWritten(*this);
}

void TField::SetAsString(std::string_view value) {
    dataSet_->CheckFieldWritable(*this);
    // For a number, boolean or date field an empty text means null; a text field stores the empty
    // text instead.
    if (value.empty() && kind_ != TValueKind::Text) {
        Clear();
        return;
    }
    switch (kind_) {
        case TValueKind::Integer:
            // ftLargeint is parsed with StrToInt64; every other integer type goes through
            // StrToInt.
            if (type_ == ftLargeint) {
                SetAsLargeInt(StrToInt64(value));
            } else {
                SetAsLargeInt(StrToInt(value));
            }
            return;
        case TValueKind::Boolean: {
            // As the host reads booleans: the text may be any leading part of "True" or "False".
            const size_t n = value.size();
            // A prefix match that ignores case: "f" and "FAL" give false, "tR" gives true, "yes"
            // and "Falsey" throw. The empty text never gets here, because it was cleared above.
            if (n <= kFalseText.size() && SameText(value, kFalseText.substr(0, n))) {
                SetAsBoolean(false);
            } else if (n <= kTrueText.size() && SameText(value, kTrueText.substr(0, n))) {
                SetAsBoolean(true);
            } else {
                throw EDatabaseError(FormatDatasetMessage(kMsgInvalidBoolean, value));
            }
            return;
        }
        case TValueKind::Float:
            if (type_ == ftDate) {
                SetAsDateTime(StrToDate(value));
            } else if (type_ == ftTime) {
                SetAsDateTime(StrToTime(value));
            } else if (type_ == ftDateTime) {
                SetAsDateTime(StrToDateTime(value));
            } else {
                SetAsFloat(StrToFloat(value));
            }
            return;
        case TValueKind::Text: {
            std::string_view text = value;
            // Only sized text types with a positive size are cut, and never while the dataset is
            // loading. Example: with size 10, a 15-byte text keeps its first 10 bytes.
            if (IsSizedTextType(type_) && size_ > 0 && !dataSet_->Loading() && text.size() > static_cast<size_t>(size_)) {
                text = text.substr(0, static_cast<size_t>(size_));
            }
            dataSet_->buffer_.SetText(index_, text);
            // break rather than return, so that FieldWritten below reports this write.
            break;
        }
        case TValueKind::None: return;
    }
    dataSet_->FieldWritten(*this);
}

void TField::SetAsInteger(int32_t value) { SetAsLargeInt(value); }

void TField::SetAsLargeInt(int64_t value) {
    dataSet_->CheckFieldWritable(*this);
    TRecordBuffer& buffer = dataSet_->buffer_;
    switch (kind_) {
        case TValueKind::Integer: buffer.SetInteger(index_, WrapToFieldWidth(type_, value)); break;
        case TValueKind::Boolean: buffer.SetBoolean(index_, value != 0); break;
        case TValueKind::Float: buffer.SetFloat(index_, RoundCurrencyIf(static_cast<double>(value))); break;
        // SetAsString checks and reports the write itself, so this returns before FieldWritten.
        case TValueKind::Text: SetAsString(std::to_string(value)); return;
        case TValueKind::None: return;
    }
    dataSet_->FieldWritten(*this);
}

void TField::SetAsFloat(double value) {
    dataSet_->CheckFieldWritable(*this);
    TRecordBuffer& buffer = dataSet_->buffer_;
    switch (kind_) {
        case TValueKind::Integer:
            // The double is rounded ties to even and throws EConvertError outside the int64 range
            // before it is stored.
            buffer.SetInteger(index_, WrapToFieldWidth(type_, RoundToInteger(value, INT64_MIN, INT64_MAX)));
            break;
        case TValueKind::Boolean: buffer.SetBoolean(index_, value != 0); break;
        case TValueKind::Float: buffer.SetFloat(index_, RoundCurrencyIf(value)); break;
        case TValueKind::Text: SetAsString(FloatToStr(value)); return;
        case TValueKind::None: return;
    }
    dataSet_->FieldWritten(*this);
}

void TField::SetAsCurrency(double value) { SetAsFloat(value); }

void TField::SetAsDateTime(TDateTime value) {
    // Text fields get the formatted date-time; every other kind stores the raw double through
    // SetAsFloat, so an integer field gets it rounded.
    if (kind_ == TValueKind::Text) {
        dataSet_->CheckFieldWritable(*this);
        SetAsString(DateTimeToStr(value));
        return;
    }
    SetAsFloat(value);
}

void TField::SetAsBoolean(bool value) {
    dataSet_->CheckFieldWritable(*this);
    TRecordBuffer& buffer = dataSet_->buffer_;
    switch (kind_) {
        // Numeric fields store true as 1 and false as 0.
        case TValueKind::Integer: buffer.SetInteger(index_, value ? 1 : 0); break;
        case TValueKind::Boolean: buffer.SetBoolean(index_, value); break;
        case TValueKind::Float: buffer.SetFloat(index_, value ? 1 : 0); break;
        case TValueKind::Text: SetAsString(value ? kTrueText : kFalseText); return;
        case TValueKind::None: return;
    }
    dataSet_->FieldWritten(*this);
}

void TField::SetValue(const TFieldValue& value) {
    // The cases follow the order of TFieldValue's alternatives: 0 monostate, 1 bool, 2 int64_t, 3
    // double, 4 string.
    switch (value.index()) {
        case 0: Clear(); break;
        case 1: SetAsBoolean(std::get<bool>(value)); break;
        case 2: SetAsLargeInt(std::get<int64_t>(value)); break;
        case 3: SetAsFloat(std::get<double>(value)); break;
        default: SetAsString(std::get<std::string>(value)); break;
    }
}

// Only currency types are rounded; every other float is stored as given.
double TField::RoundCurrencyIf(double value) const { return IsCurrencyType(type_) ? RoundCurrency(value) : value; }

}  // namespace zr
