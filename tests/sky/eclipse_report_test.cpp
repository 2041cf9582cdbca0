// The report of one eclipse, read from the committed canon: which instants
// each kind has, the two time scales of every instant, and what a place
// sees, against what was published of the eclipses of 2007 and 2025.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canon/calendar.h"
#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "canon/record.h"
#include "sky/eclipse_report.h"

namespace umbrarium::sky {
namespace {

// The canon's record of the eclipse of a canon date.
canon::EclipseRecord recordOf(double year, int month, double day) {
  canon::CanonFile file;
  file.open(std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data" / "TENEBRA.TXT");
  while (!file.atEnd()) {
    const std::string line = file.readLine();
    if (canon::canonLineYear(line) != year) continue;
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    if (record.month == month && record.day == day) return record;
  }
  ADD_FAILURE() << "no eclipse on " << year << "-" << month << "-" << day;
  return {};
}

std::vector<std::string> namesOf(const EclipseReport& report) {
  std::vector<std::string> names;
  for (const EclipseInstant& instant : report.instants) {
    names.emplace_back(instantNaming(instant.name).name);
  }
  return names;
}

TEST(EclipseReport, EachKindHasItsInstantsInTheOrderTheyHappen) {
  struct Case {
    double year;
    int month;
    double day;
    std::string kind;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {2007, 8, 28, "total", {"P1", "U1", "U2", "Max", "U3", "U4", "P4"}},
      {2008, 8, 16, "partial", {"P1", "U1", "Max", "U4", "P4"}},
      {2006, 3, 15, "total penumbral", {"P1", "Max", "P4"}},
  };
  for (const Case& c : cases) {
    const EclipseReport report = eclipseReport(recordOf(c.year, c.month, c.day), 65);
    EXPECT_EQ(kindNames(report.kind).name, c.kind);
    EXPECT_EQ(namesOf(report), c.names) << c.year;
    for (std::size_t i = 1; i < report.instants.size(); ++i) {
      EXPECT_LT(report.instants[i - 1].time.hoursTT, report.instants[i].time.hoursTT);
    }
    EXPECT_FALSE(report.verdict.has_value());
  }
  EXPECT_EQ(kindNames(0).name, "unknown");
  EXPECT_EQ(kindNames(5).title, "Unknown eclipse kind");
  EXPECT_EQ(kindNames(3).brief, "total pen.");
}

// Every instant of an eclipse whose last contacts fall after midnight UT:
// the two scales Delta T apart, the date and time of day the same instant
// as the Julian Day, and a time of day typed back to the same instant.
TEST(EclipseTime, BothScalesNameTheSameInstant) {
  const double deltaT = 65.0;
  const EclipseReport report = eclipseReport(recordOf(2007, 3, 3), deltaT);
  ASSERT_EQ(report.instants.size(), 7u);
  for (const EclipseInstant& instant : report.instants) {
    const EclipseTime& time = instant.time;
    EXPECT_NEAR((time.julianDay(TimeScale::Terrestrial) - time.julianDay(TimeScale::Universal)) *
                    86400,
                deltaT, 1e-4);
    for (const TimeScale scale : {TimeScale::Universal, TimeScale::Terrestrial}) {
      const double julianDay = time.julianDay(scale);
      const double hours = (julianDay + 0.5 - std::floor(julianDay + 0.5)) * 24;
      EXPECT_NEAR(time.hoursOfDay(scale), hours, 1e-6);
      const canon::CalendarDate date = time.date(scale);
      const canon::CalendarDate expected =
          canon::calendarDateOfJulianDay(std::floor(julianDay + 0.5) - 0.5);
      EXPECT_EQ(date.year, expected.year);
      EXPECT_EQ(date.month, expected.month);
      EXPECT_EQ(date.day, expected.day);
    }
    const EclipseTime typedBack =
        canon::eclipseTimeOfUniversalHours(report.timeBase, time.hoursOfDay(TimeScale::Universal));
    EXPECT_NEAR(typedBack.hoursTT, time.hoursTT, 1e-9);
  }
  // U4 at 01:11 UT on March 4, the day after the canon's date.
  const EclipseInstant* lastContact = report.instant(InstantName::U4);
  ASSERT_NE(lastContact, nullptr);
  EXPECT_EQ(lastContact->time.date(TimeScale::Universal).day, 4);
  EXPECT_EQ(canon::formatHoursMinutes(lastContact->time.hoursOfDay(TimeScale::Universal)),
            "01:11");
}

// The total eclipse of 2025 September 7, as the almanacs had it: seen whole
// from Tokyo after midnight, not at all from New York in the afternoon, and
// from Paris with the Moon rising eclipsed at about 20:18 CEST (18:18 UT),
// during totality.
TEST(EclipseReport, WhatEachPlaceSees) {
  const canon::EclipseRecord record = recordOf(2025, 9, 7);
  struct Case {
    const char* name;
    Observer observer;
    EclipseVisibility verdict;
  };
  const Case cases[] = {
      {"Tokyo", {139.6917, 35.6895}, EclipseVisibility::Whole},
      {"New York", {-74.006, 40.714}, EclipseVisibility::None},
      {"Paris", {2.3488, 48.8534}, EclipseVisibility::Partly},
  };
  for (const Case& c : cases) {
    const EclipseReport report = eclipseReport(record, 69, c.observer);
    ASSERT_TRUE(report.verdict.has_value()) << c.name;
    EXPECT_EQ(*report.verdict, c.verdict) << c.name;
    for (const EclipseInstant& instant : report.instants) {
      ASSERT_TRUE(instant.moon.has_value()) << c.name;
    }
    ASSERT_TRUE(report.sunAltitude.has_value()) << c.name;
    EXPECT_EQ(report.seen.has_value(), c.verdict != EclipseVisibility::None) << c.name;
  }

  const EclipseReport paris = eclipseReport(record, 69, cases[2].observer);
  ASSERT_EQ(paris.horizonCrossings.size(), 1u);
  EXPECT_TRUE(paris.horizonCrossings.front().rises);
  const double riseHours = paris.horizonCrossings.front().time.hoursOfDay(TimeScale::Universal);
  EXPECT_NEAR(riseHours, 18.3, 0.1);
  ASSERT_TRUE(paris.seen.has_value());
  EXPECT_DOUBLE_EQ(paris.seen->first.hoursTT, paris.horizonCrossings.front().time.hoursTT);
  EXPECT_LT(paris.instant(InstantName::U2)->moon->altitude, 0);
  EXPECT_GT(paris.instant(InstantName::U3)->moon->altitude, 0);

  // Only what the verdict needs: the altitudes, no horizon, no Sun.
  const EclipseReport brief = eclipseReport(record, 69, cases[2].observer, ObserverDetail::Verdict);
  EXPECT_EQ(brief.verdict, paris.verdict);
  EXPECT_TRUE(brief.horizonCrossings.empty());
  EXPECT_FALSE(brief.seen.has_value());
  EXPECT_FALSE(brief.sunAltitude.has_value());
}

// Two instants' texts, field by field: the same values to the last bit.
bool sameInstant(const EclipseInstant& a, const EclipseInstant& b) {
  return a.name == b.name && a.time.hoursTT == b.time.hoursTT && a.x == b.x && a.y == b.y &&
         a.positionAngle == b.positionAngle && a.moon.has_value() == b.moon.has_value() &&
         (!a.moon || (a.moon->altitude == b.moon->altitude && a.moon->azimuth == b.moon->azimuth));
}

// A report kept by its verdicts is the whole report, to the last bit, and
// only the reports that the test refuses are left: over the whole canon,
// from places on both sides of the equator and near the poles, where the
// Moon rises and sets between the instants.
TEST(EclipseReport, AReportKeptByItsVerdictsIsTheWholeReport) {
  canon::CanonFile file;
  file.open(std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data" / "TENEBRA.TXT");
  std::vector<canon::EclipseRecord> records;
  while (!file.atEnd()) records.push_back(canon::parseEclipseRecord(file.readLine()));
  const Observer places[] = {{139.6917, 35.6895}, {-78.5, -0.2}, {166.7, -77.8}, {15.6, 78.2}};
  const auto seen = [](const EclipseReport& report) { return report.perhapsSeen(); };
  long kept = 0, left = 0;
  for (const Observer& place : places) {
    // Every fourth eclipse, for a test of a few seconds.
    for (std::size_t i = 0; i < records.size(); i += 4) {
      const canon::EclipseRecord& record = records[i];
      const double deltaT = canon::deltaTSeconds(record.year, record.month);
      const EclipseReport whole = eclipseReport(record, deltaT, place);
      const std::optional<EclipseReport> report = eclipseReportKept(record, deltaT, place, seen);
      ASSERT_EQ(report.has_value(), whole.perhapsSeen()) << record.year << "-" << record.month;
      if (!report) {
        ++left;
        continue;
      }
      ++kept;
      ASSERT_EQ(report->instants.size(), whole.instants.size());
      for (std::size_t k = 0; k < whole.instants.size(); ++k) {
        EXPECT_TRUE(sameInstant(report->instants[k], whole.instants[k]))
            << record.year << "-" << record.month << " instant " << k;
      }
      EXPECT_EQ(report->verdict, whole.verdict);
      EXPECT_EQ(report->verdictRange->verdicts, whole.verdictRange->verdicts);
      ASSERT_EQ(report->horizonCrossings.size(), whole.horizonCrossings.size());
      for (std::size_t k = 0; k < whole.horizonCrossings.size(); ++k) {
        EXPECT_EQ(report->horizonCrossings[k].time.hoursTT, whole.horizonCrossings[k].time.hoursTT);
      }
      EXPECT_EQ(report->seen.has_value(), whole.seen.has_value());
      EXPECT_EQ(report->sunAltitude, whole.sunAltitude);
      EXPECT_EQ(report->subLunar.latitude, whole.subLunar.latitude);
      EXPECT_EQ(report->subLunar.longitudeEast, whole.subLunar.longitudeEast);
      EXPECT_EQ(report->moonRadius, whole.moonRadius);
    }
  }
  // Both kinds happen at every place.
  EXPECT_GT(kept, 1000);
  EXPECT_GT(left, 1000);
}

}  // namespace
}  // namespace umbrarium::sky
