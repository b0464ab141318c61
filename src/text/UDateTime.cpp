#include "UDateTime.h"

#include "UTextConvert.h"
#include "UTextMessages.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace zr {

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Days from 1 January 0001 (day 1 of Delphi's TTimeStamp) to 30 December 1899 (TDateTime 0).
constexpr int64_t kDateDelta = 693594;
constexpr int kD1 = 365, kD4 = kD1 * 4 + 1, kD100 = kD4 * 25 - 1, kD400 = kD100 * 4 + 1;
// Beyond this no date of the years 1..9999 lies, and the milliseconds still fit into 64 bits.
constexpr double kMaxMagnitude = 1e9;

// Delphi's TTimeStamp: days since 1 January 0001 plus one, and milliseconds of the day. The value is
// rounded to the millisecond first (Round, ties to even); a negative value's fraction counts from midnight
// forwards, so -1.25 is 29 December 1899, 06:00.
struct TimeStamp {
    int64_t date = 0;
    int64_t time = 0;
};

TimeStamp ToTimeStamp(TDateTime value) {
    TimeStamp ts;
    if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return ts;
    const auto ms = static_cast<int64_t>(std::nearbyint(value * static_cast<double>(kMSecsPerDay)));
    ts.date = kDateDelta + ms / kMSecsPerDay;  // truncates toward zero, as Delphi's div
    ts.time = (ms < 0 ? -ms : ms) % kMSecsPerDay;
    return ts;
}

const int kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    int64_t days = day;
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
    const int64_t y = year - 1;
    out = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + days - kDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999) {
        return false;
    }
    const int64_t ms = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + msec;
    out = static_cast<double>(ms) / static_cast<double>(kMSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value)) throw EConvertError(kDateEncodeErrorMessage);
    return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime value = 0;
    if (!TryEncodeTime(hour, minute, second, msec, value)) throw EConvertError(kTimeEncodeErrorMessage);
    return value;
}

DateParts DecodeDate(TDateTime value) {
    DateParts parts;
    int64_t t = ToTimeStamp(value).date;
    if (t <= 0) return parts;  // before 1 January 0001 (or not a date at all)
    --t;
    int64_t year = 1;
    while (t >= kD400) {
        t -= kD400;
        year += 400;
    }
    int64_t i = t / kD100, d = t % kD100;
    if (i == 4) {
        --i;
        d += kD100;
    }
    year += i * 100;
    i = d / kD4;
    d = d % kD4;
    year += i * 4;
    i = d / kD1;
    d = d % kD1;
    if (i == 4) {
        --i;
        d += kD1;
    }
    year += i;
    if (year > 9999) return parts;
    parts.year = static_cast<int>(year);
    int month = 1;
    while (d >= DaysInMonth(parts.year, month)) {
        d -= DaysInMonth(parts.year, month);
        ++month;
    }
    parts.month = month;
    parts.day = static_cast<int>(d) + 1;
    return parts;
}

TimeParts DecodeTime(TDateTime value) {
    const int64_t ms = ToTimeStamp(value).time;
    TimeParts parts;
    parts.hour = static_cast<int>(ms / 3600000);
    parts.minute = static_cast<int>(ms / 60000 % 60);
    parts.second = static_cast<int>(ms / 1000 % 60);
    parts.msec = static_cast<int>(ms % 1000);
    return parts;
}

int DayOfWeek(TDateTime value) {
    const int64_t t = ToTimeStamp(value).date;
    return static_cast<int>(((t % 7) + 7) % 7) + 1;
}

TDateTime Now() {
    // The standard library's local time serves both systems; std::localtime shares one buffer per process,
    // so the copy is taken under a lock.
    static std::mutex localTimeLock;
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    const int msec = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000);
    std::tm local{};
    local.tm_year = 70;  // 1 January 1970, should the system not know its local time
    local.tm_mday = 1;
    {
        std::lock_guard<std::mutex> lock(localTimeLock);
        if (const std::tm* shared = std::localtime(&seconds)) local = *shared;
    }
    // A leap second (second 60) counts as the last second of its minute.
    const int second = local.tm_sec < 59 ? local.tm_sec : 59;
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, second, msec < 0 ? msec + 1000 : msec);
}

TDateTime Today() { return std::trunc(Now()); }

TDateTime TimeOfDayNow() {
    const TDateTime now = Now();
    return now - std::trunc(now);
}

}  // namespace zr
