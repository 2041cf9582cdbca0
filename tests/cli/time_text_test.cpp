// Dates and instants as ISO 8601 text: astronomical years with a sign, the
// Julian calendar before 1582-10-15, rounding to the second across midnight,
// and the dates that do not exist.
#include "cli/time_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

using cli::CivilDate;

constexpr double kSecond = 1.0 / 86400;

// Julian Days of known instants: JD 0 is -4712-01-01 at noon (Julian
// calendar); 4212 and 4712 Julian years of 365.25 days later come -500 and
// 0; 1582-10-04 is followed by 1582-10-15; J2000 is 2000-01-01 at noon.
constexpr double kJd0500May15 = 1538432.5 + 31 + 29 + 31 + 30 + 14;  // -500 is a leap year
constexpr double kJd0000Feb29 = 1721057.5 + 31 + 28;
constexpr double kJd1582Oct15 = 2299160.5;
constexpr double kJ2000 = 2451545.0;

TEST(TimeText, CalendarOfTheTestsAgreesWithKnownDays) {
  const auto day = [](const Date& date) { return static_cast<double>(julianDayNumber(date)); };
  EXPECT_EQ(day({-4712, 1, 1}), 0.0);
  EXPECT_EQ(day({-500, 5, 15}), kJd0500May15 + 0.5);
  EXPECT_EQ(day({0, 2, 29}), kJd0000Feb29 + 0.5);
  EXPECT_EQ(day({1582, 10, 4}) + 1, day({1582, 10, 15}));
  EXPECT_EQ(day({1582, 10, 15}), kJd1582Oct15 + 0.5);
  EXPECT_EQ(day({2000, 1, 1}), kJ2000);
  for (const long number : {0L, 1538568L, 2299160L, 2299161L, 2451545L, 3182030L}) {
    EXPECT_EQ(julianDayNumber(dateOfDayNumber(number)), number);
  }
}

TEST(TimeText, InstantsAreWrittenToTheNearestSecondInTheirCalendar) {
  struct Case {
    double julianDay;
    const char* universal;
  };
  const std::vector<Case> cases = {
      {kJ2000, "2000-01-01T12:00:00Z"},
      {kJ2000 + (10 * 3600 + 37 * 60 + 21.4) * kSecond, "2000-01-01T22:37:21Z"},
      {kJ2000 + 0.5, "2000-01-02T00:00:00Z"},
      {0.0, "-4712-01-01T12:00:00Z"},
      {kJd0500May15 + 10.5 / 24, "-0500-05-15T10:30:00Z"},
      {kJd0500May15 - 1 * kSecond, "-0500-05-14T23:59:59Z"},
      {kJd0000Feb29 + 0.25, "0000-02-29T06:00:00Z"},
      {kJd0000Feb29 - 0.25, "0000-02-28T18:00:00Z"},
      {kJd1582Oct15 - 0.5, "1582-10-04T12:00:00Z"},
      {kJd1582Oct15, "1582-10-15T00:00:00Z"},
      // 23:59:59.4 stays on its day; 23:59:59.6 is the next day's midnight,
      // across the change of calendar too.
      {kJd1582Oct15 - 0.6 * kSecond, "1582-10-04T23:59:59Z"},
      {kJd1582Oct15 - 0.4 * kSecond, "1582-10-15T00:00:00Z"},
      {kJ2000 + 0.5 - 0.4 * kSecond, "2000-01-02T00:00:00Z"},
      {julianDayNumber({-1999, 12, 31}) + 0.5 - 0.4 * kSecond, "-1998-01-01T00:00:00Z"},
      {julianDayNumber({4000, 12, 31}) + 0.5 - 0.4 * kSecond, "4001-01-01T00:00:00Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::isoInstant(c.julianDay, true), c.universal) << std::to_string(c.julianDay);
    std::string terrestrial = c.universal;
    terrestrial.pop_back();
    EXPECT_EQ(cli::isoInstant(c.julianDay, false), terrestrial);
  }
  // The menus' hh:mm: the nearest minute, into the next day too.
  EXPECT_EQ(cli::hoursMinutesText(kJ2000 + 29 * kSecond), "12:00");
  EXPECT_EQ(cli::hoursMinutesText(kJ2000 + 29.7 * kSecond), "12:00");
  EXPECT_EQ(cli::hoursMinutesText(kJ2000 + 30.3 * kSecond), "12:01");
  EXPECT_EQ(cli::hoursMinutesText(kJ2000 + 0.5 - 29 * kSecond), "00:00");
  EXPECT_EQ(cli::hoursMinutesText(kJ2000 + 0.5 - 31 * kSecond), "23:59");
}

TEST(TimeText, DatesAreWrittenWithASignAndFourDigitsAtLeast) {
  EXPECT_EQ(cli::isoDate({2007, 8, 28}), "2007-08-28");
  EXPECT_EQ(cli::isoDate({-500, 5, 15}), "-0500-05-15");
  EXPECT_EQ(cli::isoDate({-1999, 6, 26}), "-1999-06-26");
  EXPECT_EQ(cli::isoDate({-1, 12, 31}), "-0001-12-31");
  EXPECT_EQ(cli::isoDate({0, 2, 29}), "0000-02-29");
  EXPECT_EQ(cli::isoDate({33, 4, 3}), "0033-04-03");
}

TEST(TimeText, OnlyDatesThatTheCalendarHasAreRead) {
  struct Case {
    const char* text;
    std::optional<Date> date;
  };
  const std::vector<Case> cases = {
      {"2007-08-28", Date{2007, 8, 28}},
      {"-0500-05-15", Date{-500, 5, 15}},
      {"-1999-06-26", Date{-1999, 6, 26}},
      {"0000-02-29", Date{0, 2, 29}},  // year 0 is a Julian leap year
      {"-0004-02-29", Date{-4, 2, 29}},
      {"-0001-02-29", std::nullopt},
      {"500-05-15", Date{500, 5, 15}},  // fewer digits of year
      {"1582-10-04", Date{1582, 10, 4}},
      {"1582-10-05", std::nullopt},  // the ten days left out
      {"1582-10-10", std::nullopt},
      {"1582-10-14", std::nullopt},
      {"1582-10-15", Date{1582, 10, 15}},
      {"1500-02-29", Date{1500, 2, 29}},  // Julian: every fourth year
      {"1700-02-29", std::nullopt},       // Gregorian: not every century
      {"1900-02-29", std::nullopt},
      {"2000-02-29", Date{2000, 2, 29}},
      {"2007-02-29", std::nullopt},
      {"2007-04-31", std::nullopt},
      {"2007-01-32", std::nullopt},
      {"2007-01-00", std::nullopt},
      {"2007-00-10", std::nullopt},
      {"2007-13-01", std::nullopt},
      {"4000-12-31", Date{4000, 12, 31}},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"2007-8-28", std::nullopt},
      {"2007/08/28", std::nullopt},
      {"20070828", std::nullopt},
      {"+2007-08-28", std::nullopt},
      {"--500-05-15", std::nullopt},
      {" 2007-08-28", std::nullopt},
      {"2007-08-28 ", std::nullopt},
      {"2007-08-28T00:00:00Z", std::nullopt},
      {"1234567-01-01", std::nullopt},
      {"2007-0a-28", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<CivilDate> read = cli::parseIsoDate(c.text);
    ASSERT_EQ(read.has_value(), c.date.has_value()) << "'" << c.text << "'";
    if (!read) continue;
    EXPECT_EQ((Date{read->year, read->month, read->day}), *c.date) << c.text;
  }
}

// Every day of the canon's years: its text is read back to the same date,
// the instant at its noon is written on it, and the day after the last of a
// month (or 1582-10-04) does not exist.
TEST(TimeText, EveryDayOfTheCanonsYearsIsReadAndWrittenBack) {
  const long first = julianDayNumber({-1999, 1, 1});
  const long last = julianDayNumber({4000, 12, 31});
  int wrong = 0;
  std::string firstWrong;
  const auto fail = [&](const std::string& what) {
    if (wrong++ == 0) firstWrong = what;
  };
  for (long day = first; day <= last; ++day) {
    const Date date = dateOfDayNumber(day);
    const std::string text = dateText(date);
    const std::optional<CivilDate> read = cli::parseIsoDate(text);
    if (!read || !(Date{read->year, read->month, read->day} == date)) fail("read " + text);
    if (cli::isoDate({date.year, date.month, date.day}) != text) fail("written " + text);
    const cli::CivilInstant noon = cli::civilInstantOfJulianDay(static_cast<double>(day));
    if (!(Date{noon.date.year, noon.date.month, noon.date.day} == date) || noon.hour != 12) {
      fail("noon of " + text);
    }
    const Date next = dateOfDayNumber(day + 1);
    if (next.day != date.day + 1 &&
        cli::parseIsoDate(dateText({date.year, date.month, date.day + 1}))) {
      fail("accepted the day after " + text);
    }
  }
  EXPECT_EQ(wrong, 0) << "first: " << firstWrong;
}

// The ten days that the calendar skips where the Gregorian calendar
// follows the Julian are named as such, by the reader and by the
// subcommands that take a date; their neighbours are dates.
TEST(TimeText, TheDaysSkippedIn1582AreNamedAsSuch) {
  for (int day = 1; day <= 31; ++day) {
    const std::string text = dateText({1582, 10, day});
    const bool skipped = day >= 5 && day <= 14;
    EXPECT_EQ(cli::namesSkippedGregorianDay(text), skipped) << text;
    EXPECT_EQ(cli::parseIsoDate(text).has_value(), !skipped) << text;
  }
  for (const char* text : {"1582-11-10", "1583-10-10", "-1582-10-10", "1582-10-1x"}) {
    EXPECT_FALSE(cli::namesSkippedGregorianDay(text)) << text;
  }
  const std::string expected =
      "expected a day that the calendar has: 1582-10-05 to 1582-10-14 were skipped when the "
      "Gregorian calendar began (1582-10-04 was followed by 1582-10-15)\n";
  const struct {
    std::vector<std::string> arguments;
    const char* quoted;
  } runs[] = {
      {{"show", "1582-10-10"}, "DATE '1582-10-10'"},
      {{"map", "1582-10-05", "-o", "gap.png"}, "DATE '1582-10-05'"},
      {{"next", "--place", "1", "--from", "1582-10-14"}, "--from '1582-10-14'"},
  };
  for (const auto& one : runs) {
    const ProgramRun run = runProgram(one.arguments);
    EXPECT_EQ(run.status, 2) << one.quoted;
    EXPECT_EQ(run.err.find("umbrarium: invalid " + std::string(one.quoted) + ": " + expected), 0u)
        << run.err;
  }
  // The days on either side are read: 1582-10-15 begins a search.
  EXPECT_EQ(runProgram({"next", "--place", "1", "--from", "1582-10-15", "-n", "1"}).status, 0);
}

}  // namespace
}  // namespace umbrarium::clitest
