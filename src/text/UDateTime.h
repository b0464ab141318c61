// TDateTime: days since 30 December 1899 as a double, the fraction being the time of day (Delphi's rules,
// including negative values before 1899, where the fraction still counts forward from midnight).
#pragma once

#include <cstdint>

namespace zr {

using TDateTime = double;

struct DateParts { int year = 0, month = 0, day = 0; };
struct TimeParts { int hour = 0, minute = 0, second = 0, msec = 0; };

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
bool TryEncodeDate(int year, int month, int day, TDateTime& out);           // year 1..9999
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);  // 0..23, 0..59, 0..59, 0..999
// Throw EConvertError ("Ungültiges Argument zum Codieren des Datums" style texts of the RTL) when invalid.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);   // rounded to the millisecond as Delphi does
int DayOfWeek(TDateTime value);          // 1 = Sunday ... 7 = Saturday
TDateTime Now();
TDateTime Today();
TDateTime TimeOfDayNow();

}  // namespace zr
