// Calendar dates, Julian Days and times of day. Dates are Julian before
// 1582 October 15 and Gregorian from then on; years are astronomical.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "canon/record.h"

namespace umbrarium::canon {

struct CalendarDate {
  double year = 0;
  std::int16_t month = 0;
  double day = 0;
};

// Indexed by month 1 to 12 (index 0 is empty).
extern const std::array<std::string_view, 13> monthNames;
extern const std::array<std::string_view, 13> monthAbbreviations;

double floorMod(double x, double y);           // from 0 up to but not including y
double fractionalPart(double x);               // x - trunc(x), sign of x
std::string formatHoursMinutes(double hours);  // "hh:mm"
double julianDayOfDate(double year, std::int16_t month, double day);  // at 0h
CalendarDate calendarDateOfJulianDay(double julianDay);
// Hours of the day (0 to 24) in UT of the instant t hours of TT from the
// reference instant, and its date (eclipse_time.h; a Delta T of 0 gives them
// in TT).
double instantTimeOfDay(const EclipseRecord& record, double t, double deltaTSeconds);
CalendarDate instantDate(const EclipseRecord& record, double t, double deltaTSeconds);

}  // namespace umbrarium::canon
