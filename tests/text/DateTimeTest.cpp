/*
 * Checks the calendar layer: day serials counted from 30 December 1899, with the time of day as
 * the fraction. It covers encoding and decoding of dates and times, refusal of invalid input,
 * leap-year rules, weekday numbering and the clock functions. Each test feeds fixed values through
 * the Try or throwing encoders, or through the decoders, and compares the parts field by field so
 * that a failure prints the input. Decoding is also checked for negative serials, rounding to
 * whole milliseconds and values outside years 1 to 9999.
 */
#include "text/UDateTime.h"
#include "text/UTextConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zr {
namespace {

// One row of the date table: a calendar date and the whole-day serial it must encode to and decode
// from. Serial 0 is 30 December 1899, so 1 January 1900 is 2.
struct DateCase { int year, month, day; double serial; };

// Serial numbers as Delphi (and every spreadsheet since 1 March 1900) counts them.
const DateCase kDates[] = {
    {1899, 12, 30, 0},      {1899, 12, 31, 1},      {1900, 1, 1, 2},        {1899, 12, 29, -1},
    {1900, 3, 1, 61},       {2000, 2, 29, 36585},   {2000, 3, 1, 36586},    {2024, 3, 5, 45356},
    {2024, 12, 31, 45657},  {1, 1, 1, -693593},     {9999, 12, 31, 2958465}, {1800, 1, 1, -36522},
    {1600, 2, 29, -109512},
};

TEST(DateTime, EncodeAndDecodeDates) {
    for (const DateCase& c : kDates) {
        // Seeded with a value no valid date produces, so the comparison below proves that
        // TryEncodeDate wrote its result.
        TDateTime value = -1e9;
        ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.day, value)) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(value, c.serial) << c.year << "-" << c.month << "-" << c.day;
        // Decodes the table's serial rather than the encoded value, so a wrong encode and a
        // matching wrong decode cannot hide each other.
        const DateParts parts = DecodeDate(c.serial);
        EXPECT_EQ(parts.year, c.year) << c.serial;
        EXPECT_EQ(parts.month, c.month) << c.serial;
        EXPECT_EQ(parts.day, c.day) << c.serial;
    }
}

TEST(DateTime, InvalidDatesAreRefused) {
    struct Case { int year, month, day; };
    // Each date breaks one rule: 29 February outside a leap year (1900 is not one), a day past the
    // month's length, month or day 0, month 13, or a year outside 1 to 9999.
    const Case cases[] = {
        {2023, 2, 29}, {1900, 2, 29}, {2024, 2, 30}, {2024, 4, 31}, {2024, 13, 1},
        {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-5, 1, 1},
    };
    for (const Case& c : cases) {
        TDateTime value = 42;
        EXPECT_FALSE(TryEncodeDate(c.year, c.month, c.day, value)) << c.year << "-" << c.month << "-" << c.day;
        // A refused date must leave the output argument untouched.
        EXPECT_EQ(value, 42);
    }
    // The throwing variants raise EConvertError with one fixed message for dates and another for
    // times; the texts are compared exactly.
    try {
        EncodeDate(2023, 2, 29);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Ung\xFCltiges Argument zum Codieren des Datums");
    }
    try {
        // Hour 24 is refused even with zero minutes, so valid hours run from 0 to 23.
        EncodeTime(24, 0, 0, 0);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Ung\xFCltiges Argument zum Codieren der Uhrzeit");
    }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 11), 30);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    // An out-of-range month yields 0 rather than an error.
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
    EXPECT_EQ(DaysInMonth(2023, 0), 0);
}

TEST(DateTime, EncodeTime) {
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0);
    // The latest valid time stays below 1: 86399999 of the 86400000 milliseconds in a day.
    // DOUBLE_EQ allows for the division's rounding.
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
    TDateTime value = 0;
    EXPECT_FALSE(TryEncodeTime(12, 60, 0, 0, value));
    EXPECT_FALSE(TryEncodeTime(12, 0, 60, 0, value));
    EXPECT_FALSE(TryEncodeTime(12, 0, 0, 1000, value));
    EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, value));
}

struct TimeCase { double value; int year, month, day, hour, minute, second, msec; };

TEST(DateTime, DecodeRoundsToTheMillisecondAndHandlesNegativeValues) {
    // For negative values the date is the integer part truncated towards zero, and the time is the
    // fraction's absolute value; -2.75 is day -2 (28 December) at 0.75 × 24 = 18:00. Time is
    // rounded to whole milliseconds before the date is taken. So 0.99999999999 becomes 86400000
    // ms, carries a full day, and yields 31 December at 00:00.
    const TimeCase cases[] = {
        {0.5, 1899, 12, 30, 12, 0, 0, 0},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0},    // the fraction counts forwards from midnight
        {-0.5, 1899, 12, 30, 12, 0, 0, 0},    // -0.5 is still 30 December
        {-2.75, 1899, 12, 28, 18, 0, 0, 0},
        {45356 + 14.0 / 24 + 7.0 / 1440 + 9.0 / 86400 + 0.045 / 86400, 2024, 3, 5, 14, 7, 9, 45},
        {45000.9999999, 2023, 3, 15, 23, 59, 59, 991},
        {0.99999999999, 1899, 12, 31, 0, 0, 0, 0},  // rounds into the next day: date and time agree
        {-0.99999999999, 1899, 12, 29, 0, 0, 0, 0},
        {1.0 / 86400000 * 0.5, 1899, 12, 30, 0, 0, 0, 0},  // half a millisecond: ties to even
        {1.0 / 86400000 * 1.5, 1899, 12, 30, 0, 0, 0, 2},
    };
    for (const TimeCase& c : cases) {
        const DateParts d = DecodeDate(c.value);
        const TimeParts t = DecodeTime(c.value);
        EXPECT_EQ(d.year, c.year) << c.value;
        EXPECT_EQ(d.month, c.month) << c.value;
        EXPECT_EQ(d.day, c.day) << c.value;
        EXPECT_EQ(t.hour, c.hour) << c.value;
        EXPECT_EQ(t.minute, c.minute) << c.value;
        EXPECT_EQ(t.second, c.second) << c.value;
        EXPECT_EQ(t.msec, c.msec) << c.value;
    }
}

// Serials before -693593 (1 January 0001) or after 2958465 (31 December 9999), NaN and infinity
// all decode to all-zero parts instead of failing.
TEST(DateTime, ValuesOutsideTheCalendarDecodeToZero) {
    for (double value : {-693594.0, -1e7, 2958466.0, 1e300, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const DateParts d = DecodeDate(value);
        EXPECT_EQ(d.year, 0) << value;
        EXPECT_EQ(d.month, 0) << value;
        EXPECT_EQ(d.day, 0) << value;
    }
    // A NaN time is expected to decode to zero in every field, checked here through their sum.
    const TimeParts t = DecodeTime(std::nan(""));
    EXPECT_EQ(t.hour + t.minute + t.second + t.msec, 0);
}

// Weekdays run from Sunday = 1 to Saturday = 7 and use only the truncated date, so serial 1 (a
// Sunday) gives 1 and 45356.75 gives 3.
TEST(DateTime, DayOfWeekStartsOnSunday) {
    EXPECT_EQ(DayOfWeek(0), 7);          // 30.12.1899 was a Saturday
    EXPECT_EQ(DayOfWeek(1), 1);          // Sunday
    EXPECT_EQ(DayOfWeek(45356.75), 3);   // 5.3.2024, a Tuesday, also late in the day
    EXPECT_EQ(DayOfWeek(-1.5), 6);       // 29.12.1899, a Friday
    EXPECT_EQ(DayOfWeek(-693593), 2);    // 1.1.0001, a Monday
}

// Depends on the system clock. Today must be a whole serial, Now must fall within two days of it,
// and TimeOfDayNow must lie in [0, 1); the year check assumes a clock set no earlier than 2024.
TEST(DateTime, NowIsTodayPlusTheTimeOfDay) {
    const TDateTime today = Today();
    const TDateTime now = Now();
    EXPECT_EQ(today, std::trunc(today));
    EXPECT_GE(now, today);
    EXPECT_LT(now, today + 2);  // midnight may pass between the calls
    const TDateTime time = TimeOfDayNow();
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 1);
    EXPECT_GE(DecodeDate(today).year, 2024);
}

}  // namespace
}  // namespace zr
