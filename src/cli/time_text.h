// Dates and instants as ISO 8601 text, in the program's calendar (Julian
// before 1582 October 15, Gregorian from then on) with astronomical year
// numbering: 2007-08-28, -0500-05-15, 2007-08-28T10:37:21Z.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace umbrarium::cli {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// "2007-08-28"; a year before 1 has its sign and at least four digits.
std::string isoDate(const CivilDate& date);

// The date and time of day, to the nearest second, of a Julian Day.
struct CivilInstant {
  CivilDate date;
  int hour = 0, minute = 0, second = 0;
};
CivilInstant civilInstantOfJulianDay(double julianDay);

// "2007-08-28T10:37:21Z" in UT (`universal`), without the Z in TT.
std::string isoInstant(double julianDay, bool universal);
// "2025-09-08T03:11:48+09:00": the local date and time of an instant of UT
// on a clock `offsetMinutes` ahead of UT, with that offset.
std::string isoInstantWithOffset(double julianDayUniversal, int offsetMinutes);

// The same texts written in a buffer, for the writers of long lists.
using IsoBuffer = std::array<char, 48>;
std::string_view isoDateText(const CivilDate& date, IsoBuffer& buffer);
std::string_view isoInstantText(double julianDay, bool universal, IsoBuffer& buffer);
std::string_view isoInstantWithOffsetText(double julianDayUniversal, int offsetMinutes,
                                          IsoBuffer& buffer);
// "10:37": the time of day to the nearest minute, halves to even.
std::string hoursMinutesText(double julianDay);

// The date of "YYYY-MM-DD" or "-YYYY-MM-DD" (one to six digits of year),
// with a month of 1 to 12 and a day that the month has; none otherwise.
std::optional<CivilDate> parseIsoDate(std::string_view text);

// Whether a text in that form names one of the ten days that the calendar
// skips where the Gregorian calendar follows the Julian: 1582-10-05 to
// 1582-10-14 (Thursday 1582-10-04 was followed by Friday 1582-10-15).
bool namesSkippedGregorianDay(std::string_view text);

// How a message says it, after "expected".
inline constexpr std::string_view kSkippedGregorianDays =
    "a day that the calendar has: 1582-10-05 to 1582-10-14 were skipped when the Gregorian "
    "calendar began (1582-10-04 was followed by 1582-10-15)";

}  // namespace umbrarium::cli
