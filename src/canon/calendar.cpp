// Calendar dates, Julian Days and times of day.
#include "canon/calendar.h"

#include <cmath>

#include "canon/eclipse_time.h"

namespace umbrarium::canon {

const std::array<std::string_view, 13> monthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

const std::array<std::string_view, 13> monthAbbreviations = {
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

// The last two decimal digits of a whole number, without sign: "05", "23".
std::string twoDigits(double wholeNumber) {
  const int lastTwo = static_cast<int>(std::fmod(std::fabs(wholeNumber), 100.0));
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + lastTwo / 10);
  text[1] = static_cast<char>('0' + lastTwo % 10);
  return text;
}

// True for dates before 1582 October 15, the first day of the Gregorian calendar.
bool isJulianCalendarDate(double year, std::int16_t month, double day) {
  if (year != 1582) {
    return year < 1582;
  }
  return month < 10 || (month == 10 && day < 15);
}

}  // namespace

double floorMod(double x, double y) {
  return x - std::floor(x / y) * y;
}

double fractionalPart(double x) {
  return x - std::trunc(x);
}

// Time of day as "hh:mm", minutes rounded half to even; 24:00 stays 24:00.
std::string formatHoursMinutes(double hours) {
  if (!std::isfinite(hours)) {
    return "--:--";
  }
  double wholeHours = std::floor(hours);
  double minutes = std::nearbyint((hours - wholeHours) * 60);
  if (minutes == 60) {
    minutes = 0;
    wholeHours += 1;
  }
  return twoDigits(wholeHours) + ":" + twoDigits(minutes);
}

// Julian Day of 0h of a calendar date.
// Given: year (astronomical), month 1 to 12, day of the month.
// Returns: Julian Day (ends in .5).
// Method: Meeus, Astronomical Algorithms, chapter 7; Julian calendar for
// dates before 1582 October 15, Gregorian from then on, the same change of
// calendar as calendarDateOfJulianDay so that every date converts both ways
// (a test on year + month / 12 alone would count September and the first
// days of October 1582 as Gregorian and move them by ten days).
double julianDayOfDate(double year, std::int16_t month, double day) {
  double y = year;
  int m = month;
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  const double a = std::floor(y / 100);
  double b = 2 - a + std::floor(a / 4);
  if (isJulianCalendarDate(year, month, day)) {
    b = 0;
  }
  return std::floor(365.25 * y + 1722519) + std::floor(30.6001 * (m + 1)) + day + b - 1524.5;
}

// Calendar date of the day in which a Julian Day falls.
// Given: Julian Day. Returns: year (astronomical), month 1 to 12, day
// (all zero for a value that is not a finite number).
// Method: Meeus, Astronomical Algorithms, chapter 7; Julian calendar before
// JD 2299160.5 (1582 October 15), Gregorian from then on.
CalendarDate calendarDateOfJulianDay(double julianDay) {
  // Past a trillion days (2.7 billion years) the steps below no longer work
  // on whole days: no date, as for a day that is not a number. Month 0
  // names no month.
  constexpr double kLargestJulianDay = 1e12;
  if (!std::isfinite(julianDay) || std::fabs(julianDay) > kLargestJulianDay) {
    return CalendarDate{};
  }
  const double z = std::floor(julianDay + 0.5);
  double a = z;
  if (z >= 2299161) {
    const double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - std::floor(alpha / 4);
  }
  const double b = a + 1524;
  const double c = std::floor((b - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  CalendarDate date;
  date.day = b - d - std::floor(30.6001 * e);
  date.month = static_cast<std::int16_t>(e > 13 ? e - 13 : e - 1);
  date.year = date.month < 3 ? c - 4715 : c - 4716;
  return date;
}

// Hours of the day, 0 up to 24, of the instant t hours from the reference
// instant, in UT for the given Delta T in seconds (in TD for 0).
double instantTimeOfDay(const EclipseRecord& record, double t, double deltaTSeconds) {
  return eclipseTime(timeBase(record, deltaTSeconds), t).hoursOfDay(TimeScale::Universal);
}

// Calendar date of the instant t hours from the reference instant, in UT
// for the given Delta T in seconds (in TD for 0): crosses midnight both ways.
CalendarDate instantDate(const EclipseRecord& record, double t, double deltaTSeconds) {
  return eclipseTime(timeBase(record, deltaTSeconds), t).date(TimeScale::Universal);
}

}  // namespace umbrarium::canon
