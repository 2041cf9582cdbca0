// Calendar dates, Julian Days, times of day and the crossing of midnight.
#include "canon/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace umbrarium::canon {
namespace {

struct DateCase {
  double year;
  std::int16_t month;
  double day;
  double julianDay;  // at 0h
};

// Dates at 0h and their Julian Days (Julian calendar before 1582 October 15).
const DateCase kDates[] = {
    {2000, 1, 1, 2451544.5},    // January counted as month 13 of 1999
    {1582, 10, 15, 2299160.5},  // first Gregorian day
    {1582, 10, 4, 2299159.5},   // last Julian day
    {1582, 9, 30, 2299155.5},   // still Julian: the calendar changes after October 4
    {1957, 10, 4, 2436115.5},  {333, 1, 27, 1842712.5},
    {1, 1, 1, 1721423.5},      {0, 12, 31, 1721422.5},  // year 0 is the year before year 1
    {0, 1, 1, 1721057.5},  // year 0 is a leap year of the Julian calendar
    {-584, 5, 28, 1507899.5},  {-1999, 1, 1, 990923.5},
    {-4712, 1, 1, -0.5},  // Julian Day 0 is noon of this day
    {2007, 8, 28, 2454340.5},  {4000, 12, 31, 3182394.5},
    {2000, 2, 29, 2451603.5},  // Gregorian leap day
    {1900, 3, 1, 2415079.5},   // 1900 is not a Gregorian leap year
};

TEST(Calendar, JulianDayOfDateMatchesKnownDates) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(julianDayOfDate(c.year, c.month, c.day), c.julianDay);
  }
}

TEST(Calendar, CalendarDateOfJulianDayGivesTheDayOfTheInstant) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
    // From 0h up to just before the next midnight the day is the same.
    for (double fraction : {0.0, 0.25, 0.5, 0.999}) {
      const CalendarDate date = calendarDateOfJulianDay(c.julianDay + fraction);
      EXPECT_EQ(date.year, c.year);
      EXPECT_EQ(date.month, c.month);
      EXPECT_EQ(date.day, c.day);
    }
  }
}

// Every day from -1999 January 1 to 4000 December 31: converting to a
// Julian Day and back gives the same date, and each day follows the one
// before it in its month, or starts the next month. The only gap is the
// change of calendar, from 1582 October 4 to October 15.
TEST(Calendar, EveryDayOfTheCanonRangeConvertsBothWays) {
  constexpr int kDaysInMonth[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const double first = julianDayOfDate(-1999, 1, 1);
  const double last = julianDayOfDate(4000, 12, 31);
  CalendarDate previous = calendarDateOfJulianDay(first - 1);
  long faults = 0;
  long days = 0;
  long leapDays = 0;
  for (double jd = first; jd <= last; jd += 1, ++days) {
    const CalendarDate date = calendarDateOfJulianDay(jd);
    bool sound = julianDayOfDate(date.year, date.month, date.day) == jd;
    if (date.month == 2 && date.day == 29) {
      ++leapDays;
    }
    const bool sameMonth = date.year == previous.year && date.month == previous.month;
    if (sameMonth) {
      sound = sound && date.day == previous.day + 1;
    } else {
      const bool gregorianLeap =
          std::fmod(previous.year, 4) == 0 &&
          (std::fmod(previous.year, 100) != 0 || std::fmod(previous.year, 400) == 0);
      const bool julianLeap = std::fmod(previous.year, 4) == 0;
      const bool leap = previous.year > 1582 ? gregorianLeap : julianLeap;
      const int length = previous.month == 2 && leap ? 29 : kDaysInMonth[previous.month];
      const bool nextMonth = previous.month == 12
                                 ? date.year == previous.year + 1 && date.month == 1
                                 : date.year == previous.year && date.month == previous.month + 1;
      sound = sound && nextMonth && date.day == 1 && previous.day == length;
    }
    const bool calendarChange = date.year == 1582 && date.month == 10 && date.day == 15;
    if (calendarChange) {
      sound = previous.year == 1582 && previous.month == 10 && previous.day == 4 &&
              julianDayOfDate(1582, 10, 15) == jd;
    }
    if (!sound && faults++ < 5) {
      ADD_FAILURE() << "JD " << jd << " gives " << date.year << "-" << date.month << "-"
                    << date.day;
    }
    previous = date;
  }
  std::printf("%ld days checked, %ld leap days, %ld faults\n", days, leapDays, faults);
  EXPECT_EQ(faults, 0);
  // 895 Julian leap days from -1996 to 1580, 587 Gregorian ones from 1584 to 4000.
  EXPECT_EQ(leapDays, 1482);
  EXPECT_EQ(days, 2191472);
  EXPECT_EQ(previous.year, 4000);
}

TEST(Calendar, NonFiniteOrFarJulianDayGivesNoMonth) {
  for (const double julianDay : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e13, -8.9e242}) {
    EXPECT_EQ(calendarDateOfJulianDay(julianDay).month, 0) << julianDay;
  }
  const CalendarDate far = calendarDateOfJulianDay(1e12);  // 2.7 billion years on
  EXPECT_GE(far.month, 1);
  EXPECT_LE(far.month, 12);
}

TEST(Calendar, FloorModKeepsTheResultFromZeroUpToTheDivisor) {
  EXPECT_EQ(floorMod(-0.25, 24), 23.75);
  EXPECT_EQ(floorMod(24, 24), 0);
  EXPECT_EQ(floorMod(0, 24), 0);
  EXPECT_EQ(floorMod(49.5, 24), 1.5);
  EXPECT_EQ(floorMod(-370, 360), 350);
  EXPECT_EQ(floorMod(720, 360), 0);
}

TEST(Calendar, FractionalPartKeepsTheSignOfItsArgument) {
  EXPECT_EQ(fractionalPart(-1.25), -0.25);
  EXPECT_EQ(fractionalPart(1.25), 0.25);
  EXPECT_EQ(fractionalPart(3), 0);
  EXPECT_EQ(fractionalPart(-0.5), -0.5);
}

TEST(Calendar, FormatHoursMinutes) {
  const struct {
    double hours;
    const char* text;
  } cases[] = {
      {0, "00:00"},
      {9.5, "09:30"},
      {13.995, "14:00"},   // 59.7 minutes round up into the next hour
      {23.9999, "24:00"},  // not brought back to 00:00
      {23.3, "23:18"},
      {23.99, "23:59"},  // 59.4 minutes
      {12.25, "12:15"},
      {0.0125, "00:01"},  // 0.75 minute
      {5.0 + 0.375 / 60, "05:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hours);
    EXPECT_EQ(formatHoursMinutes(c.hours), c.text);
  }
}

TEST(Calendar, FormatHoursMinutesRoundsHalfAMinuteToTheEvenNeighbour) {
  // Eighths of an hour are exact in binary and give exact half minutes.
  EXPECT_EQ(formatHoursMinutes(10.125), "10:08");  // 7.5 -> 8
  EXPECT_EQ(formatHoursMinutes(10.375), "10:22");  // 22.5 -> 22
  EXPECT_EQ(formatHoursMinutes(10.625), "10:38");  // 37.5 -> 38
  EXPECT_EQ(formatHoursMinutes(10.875), "10:52");  // 52.5 -> 52
}

TEST(Calendar, MonthTables) {
  const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(monthNames[month], names[month - 1]);
    EXPECT_EQ(monthAbbreviations[month], std::string(names[month - 1]).substr(0, 3));
  }
}

EclipseRecord referenceAt(double year, std::int16_t month, double day, double hour) {
  EclipseRecord record;
  record.year = year;
  record.month = month;
  record.day = day;
  record.referenceHour = hour;
  return record;
}

void expectDate(const CalendarDate& date, double year, int month, double day) {
  EXPECT_EQ(date.year, year);
  EXPECT_EQ(date.month, month);
  EXPECT_EQ(date.day, day);
}

TEST(Calendar, InstantsCrossMidnightBothWays) {
  const EclipseRecord midnight = referenceAt(2003, 11, 9, 0);
  // 0.3 hour after 0h TD, with Delta T of one hour: 23:18 UT the day before.
  expectDate(instantDate(midnight, 0.3, 3600), 2003, 11, 8);
  EXPECT_NEAR(instantTimeOfDay(midnight, 0.3, 3600), 23.3, 1e-12);
  EXPECT_EQ(formatHoursMinutes(instantTimeOfDay(midnight, 0.3, 3600)), "23:18");
  // Without Delta T the same instant stays on the reference date.
  expectDate(instantDate(midnight, 0.3, 0), 2003, 11, 9);

  const EclipseRecord lateEvening = referenceAt(2003, 11, 9, 23);
  expectDate(instantDate(lateEvening, 1.2, 0), 2003, 11, 10);
  EXPECT_NEAR(instantTimeOfDay(lateEvening, 1.2, 0), 0.2, 1e-12);

  // Across the end of a year, of February in a leap year, and of the
  // calendar change.
  expectDate(instantDate(referenceAt(2000, 1, 1, 0), -0.5, 0), 1999, 12, 31);
  expectDate(instantDate(referenceAt(2000, 2, 28, 23), 2, 0), 2000, 2, 29);
  expectDate(instantDate(referenceAt(1582, 10, 15, 1), -2, 0), 1582, 10, 4);
  expectDate(instantDate(referenceAt(1582, 10, 4, 22), 3, 0), 1582, 10, 15);
  // Negative years and year 0, where Delta T reaches half a day.
  expectDate(instantDate(referenceAt(0, 1, 1, 2), 0, 46448.04), -1, 12, 31);
  expectDate(instantDate(referenceAt(-1, 12, 31, 23), 1.5, 0), 0, 1, 1);
  expectDate(instantDate(referenceAt(-1999, 3, 1, 5), 0, 46448.04), -1999, 2, 28);
  EXPECT_NEAR(instantTimeOfDay(referenceAt(-1999, 3, 1, 5), 0, 46448.04), 16.0978, 1e-4);
}

TEST(Calendar, A2400TimeOfDayKeepsItsDate) {
  // 23:59.994 UT shows as 24:00 beside the unchanged date.
  const EclipseRecord record = referenceAt(2007, 8, 28, 23);
  const double t = 0.9999;
  expectDate(instantDate(record, t, 0), 2007, 8, 28);
  EXPECT_EQ(formatHoursMinutes(instantTimeOfDay(record, t, 0)), "24:00");
}

}  // namespace
}  // namespace umbrarium::canon
