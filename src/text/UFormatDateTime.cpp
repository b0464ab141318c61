// FormatDateTime and DateToStr/TimeToStr/DateTimeToStr, following Delphi's DateTimeToString.
#include "UFormat.h"

#include <charconv>
#include <string_view>

namespace zr {

namespace {

// ddddd, tt and c expand the locale's own formats; those may not expand further than one more level.
constexpr int kMaxNesting = 2;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// word must already be upper case, since only the text side is upper-cased; pos must not exceed
// text.size().
bool StartsWithIgnoreCase(std::string_view text, size_t pos, std::string_view word) {
    if (text.size() - pos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (UpperAscii(text[pos + i]) != word[i]) return false;
    }
    return true;
}

// Appends one value's formatted text to the caller's string. It holds references, so the settings
// and the output string must outlive it. Date and time are each decoded at most once, on first
// use.
class DateTimeWriter {
public:
    DateTimeWriter(TDateTime value, const TFormatSettings& settings, std::string& out)
        : value_(value), settings_(settings), out_(out) {}

    void Append(std::string_view format, int level);

private:
    const DateParts& Date() {
        if (!dateDecoded_) {
            date_ = DecodeDate(value_);
            dateDecoded_ = true;
        }
        return date_;
    }
    const TimeParts& Time() {
        if (!timeDecoded_) {
            time_ = DecodeTime(value_);
            timeDecoded_ = true;
        }
        return time_;
    }
    // Pads with zeros to at least `digits` but never truncates: Number(5, 2) gives "05" and
    // Number(2024, 2) gives "2024". The sign is written before the padding.
    void Number(int value, int digits) {
        char buf[16];
        auto res = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
        if (value < 0) out_ += '-';
        for (int n = static_cast<int>(res.ptr - buf); n < digits; ++n) out_ += '0';
        out_.append(buf, res.ptr);
    }
    const std::string& DayName(bool longName) {
        // DayOfWeek gives 1..7 with Sunday first, so the index runs 0..6.
        const int index = DayOfWeek(value_) - 1;
        return longName ? settings_.LongDayNames[index] : settings_.ShortDayNames[index];
    }

    TDateTime value_;
    const TFormatSettings& settings_;
    std::string& out_;
    DateParts date_;
    TimeParts time_;
    bool dateDecoded_ = false;
    bool timeDecoded_ = false;
};

void DateTimeWriter::Append(std::string_view format, int level) {
    // With kMaxNesting 2, the top-level pattern may expand ddddd, c or t into the locale's format,
    // but specifiers inside that format which would expand again are dropped.
    if (level >= kMaxNesting) return;
    // Only letters update lastToken, so in "hh:mm" the ':' is skipped and the m after the h
    // becomes the minutes token N. Once set, use12HourClock stays set for the rest of this call.
    char lastToken = ' ';
    bool use12HourClock = false;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        const char starter = format[i++];
        char token = UpperAscii(starter);
        if (token >= 'A' && token <= 'Z') {
            if (token == 'M' && lastToken == 'H') token = 'N';  // "hh:mm" means minutes
            lastToken = token;
        }
        // Counts repeats of the exact starter character, case-sensitive, so "Dd" is two one-letter
        // D tokens.
        auto count = [&]() {
            int c = 1;
            while (i < n && format[i] == starter) ++i, ++c;
            return c;
        };
        switch (token) {
            case 'Y': {
                const int c = count();
                // y and yy give year % 100 in two digits; three or more letters give four digits.
                if (c <= 2) {
                    Number(Date().year % 100, 2);
                } else {
                    Number(Date().year, 4);
                }
                break;
            }
            case 'M': {
                const int c = count();
                const int month = Date().month;
                // m and mm give the number; mmm gives the short name and four or more letters the
                // long name. An undecodable date has month 0, which prints "0" or "00" and no
                // name.
                if (c <= 2) {
                    Number(month, c);
                } else if (month >= 1 && month <= 12) {
                    out_ += c == 3 ? settings_.ShortMonthNames[month - 1] : settings_.LongMonthNames[month - 1];
                }
                break;
            }
            case 'D': {
                const int c = count();
                // d counts: 1 or 2 give the number, 3 the short day name, 4 the long day name, 5
                // the short date format, and 6 or more the long date format.
                if (c <= 2) {
                    Number(Date().day, c);
                } else if (c == 3 || c == 4) {
                    out_ += DayName(c == 4);
                } else if (c == 5) {
                    Append(settings_.ShortDateFormat, level + 1);
                } else {
                    Append(settings_.LongDateFormat, level + 1);
                }
                break;
            }
            case 'H': {
                int c = count();
                // Whether the hour is on the 12-hour clock is told by an am/pm that follows before the next
                // hour, outside quotes.
                bool quoted = false;
                // Scans ahead until the next h: an am/pm form found first switches to the 12-hour
                // clock, as in "h:nn ampm".
                for (size_t p = i; p < n; ++p) {
                    const char ch = format[p];
                    if (ch == '\'' || ch == '"') {
                        quoted = !quoted;
                    } else if (!quoted && (ch == 'H' || ch == 'h')) {
                        break;
                    } else if (!quoted && (ch == 'A' || ch == 'a')) {
                        if (StartsWithIgnoreCase(format, p, "AM/PM") || StartsWithIgnoreCase(format, p, "A/P") ||
                            StartsWithIgnoreCase(format, p, "AMPM")) {
                            use12HourClock = true;
                        }
                        break;
                    }
                }
                int hour = Time().hour;
                if (use12HourClock) {
                    // On the 12-hour clock, 0 becomes 12, 13..23 become 1..11, and 12 stays 12.
                    if (hour == 0) {
                        hour = 12;
                    } else if (hour > 12) {
                        hour -= 12;
                    }
                }
                Number(hour, c > 2 ? 2 : c);
                break;
            }
            case 'N': {
                const int c = count();
                Number(Time().minute, c > 2 ? 2 : c);
                break;
            }
            case 'S': {
                const int c = count();
                Number(Time().second, c > 2 ? 2 : c);
                break;
            }
            case 'Z': {
                const int c = count();
                // z gives at least one digit and zzz three: 5 ms gives "005".
                Number(Time().msec, c > 3 ? 3 : c);
                break;
            }
            case 'T': {
                const int c = count();
                Append(c == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, level + 1);
                break;
            }
            case 'A': {
                const size_t p = i - 1;
                const bool pm = Time().hour >= 12;
                if (StartsWithIgnoreCase(format, p, "AM/PM")) {
                    // The pattern's own letters are shown, so "am/pm" gives "pm" and "AM/PM" gives "PM".
                    out_.append(format.substr(pm ? p + 3 : p, 2));
                    i = p + 5;
                    use12HourClock = true;
                } else if (StartsWithIgnoreCase(format, p, "A/P")) {
                    out_ += format[pm ? p + 2 : p];
                    i = p + 3;
                    use12HourClock = true;
                } else if (StartsWithIgnoreCase(format, p, "AMPM")) {
                    out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
                    i = p + 4;
                    use12HourClock = true;
                } else {
                    // An 'a' that starts none of the three forms is copied as written.
                    out_ += starter;
                }
                break;
            }
            case 'C': {
                // Repeats are consumed, so "cc" expands only once. The time part is added only
                // when hour, minute or second is nonzero; milliseconds do not count.
                count();
                Append(settings_.ShortDateFormat, level + 1);
                const TimeParts& t = Time();
                if (t.hour != 0 || t.minute != 0 || t.second != 0) {
                    out_ += ' ';
                    Append(settings_.LongTimeFormat, level + 1);
                }
                break;
            }
            case '/':
                // A separator of '\0' writes nothing.
                if (settings_.DateSeparator != '\0') out_ += settings_.DateSeparator;
                break;
            case ':':
                if (settings_.TimeSeparator != '\0') out_ += settings_.TimeSeparator;
                break;
            case '\'':
            case '"': {
                const size_t close = format.find(starter, i);
                // An unclosed quote copies the rest of the pattern literally.
                if (close == std::string_view::npos) {
                    out_.append(format.substr(i));
                    i = n;
                } else {
                    out_.append(format.substr(i, close - i));
                    i = close + 1;
                }
                break;
            }
            default:
                out_ += starter;
                break;
        }
    }
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    return FormatDateTime(pattern, value, FormatSettings());
}

std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& settings) {
    std::string out;
    out.reserve(pattern.size() + 16);
    DateTimeWriter writer(value, settings, out);
    // An empty pattern means "c": the short date, plus the long time when the time is not
    // midnight.
    writer.Append(pattern.empty() ? std::string_view("c") : pattern, 0);
    return out;
}

std::string DateToStr(TDateTime value) {
    // The settings are fetched once, so the pattern and the names come from the same object.
    const TFormatSettings& settings = FormatSettings();
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

std::string TimeToStr(TDateTime value) {
    const TFormatSettings& settings = FormatSettings();
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

std::string DateTimeToStr(TDateTime value) { return FormatDateTime("", value, FormatSettings()); }

}  // namespace zr
