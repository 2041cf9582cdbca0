// The committed canon file as the program reads it: every line parses, its
// own maximum and contacts settle as its kind claims, the years run in order,
// the anchors of the canon hold, and the Saros series are complete.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "canon/calendar.h"
#include "canon/delta_t.h"
#include "sky/instants.h"
#include "canon/record.h"
#include "canon_data.h"

namespace umbrarium::generator {
namespace {

using testing::committedCanonLines;
using testing::julianDayAt;
using testing::projectCanonPath;
using testing::readBytes;

TEST(GeneratedCanon, HasTheEclipsesOfTheRangeInCrLfLines) {
  const std::string bytes = readBytes(projectCanonPath());
  ASSERT_FALSE(bytes.empty()) << "no canon at " << projectCanonPath();
  std::size_t crlf = 0, bareLf = 0, bareCr = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A line feed counts as CR LF only when the byte before it is a carriage return. At index 0
    // there is no byte before it, so a line feed that opens the file counts as bare.
    if (bytes[i] == '\n') (i > 0 && bytes[i - 1] == '\r') ? ++crlf : ++bareLf;
    // A carriage return is bare when it is the last byte or is not followed by a line feed. A CR
    // LF pair is counted once, by its line feed, and never here.
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) ++bareCr;
  }
  EXPECT_EQ(crlf, 14459u);
  EXPECT_EQ(bareLf, 0u);
  EXPECT_EQ(bareCr, 0u);
  // The file ends with a line end, so splitCrLfLines leaves no empty final piece and the number of
  // lines must equal the CR LF count above.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  const auto& lines = committedCanonLines();
  ASSERT_EQ(lines.size(), 14459u);
  EXPECT_EQ(canon::canonLineYear(lines.front()), -1999);
  EXPECT_EQ(canon::canonLineYear(lines.back()), 4000);
  for (const std::string& line : lines) {
    // Every line has the same width, so a field sits at the same columns on each line. A wrong
    // width stops the test at the first such line and prints it whole.
    ASSERT_EQ(line.size(), 249u) << line;
    for (char c : line) ASSERT_TRUE(c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9'));
  }
}

TEST(GeneratedCanon, EveryLineSettlesWithTheContactsOfItsKindInChronologicalOrder) {
  const auto& lines = committedCanonLines();
  ASSERT_EQ(lines.size(), 14459u);
  double previousMaximum = -1e99;
  // Indexed directly by the kind. The asserts below hold the kind to 1 to 4, so slot 0 stays at
  // zero.
  int kindCounts[5] = {0, 0, 0, 0, 0};
  for (const std::string& line : lines) {
    const canon::EclipseRecord r = canon::parseEclipseRecord(line);
    // The first 38 columns hold the date, kind, magnitudes, Saros number and hour, which is enough
    // to name the failing line.
    SCOPED_TRACE(line.substr(0, 38));
    ASSERT_GE(r.year, -1999);
    ASSERT_LE(r.year, 4000);
    ASSERT_GE(r.month, 1);
    ASSERT_LE(r.month, 12);
    ASSERT_GE(r.kind, 1);
    ASSERT_LE(r.kind, 4);
    ASSERT_GE(r.referenceHour, 0);
    ASSERT_LE(r.referenceHour, 23);
    // The reference date is a real date of the program's calendar.
    const canon::CalendarDate back =
        canon::calendarDateOfJulianDay(canon::julianDayOfDate(r.year, r.month, r.day));
    // Going to a Julian Day and back must give the same date. A date that is not in the calendar
    // would come back as another one.
    ASSERT_EQ(back.year, r.year);
    ASSERT_EQ(back.month, r.month);
    ASSERT_EQ(back.day, r.day);
    ++kindCounts[r.kind];

    const sky::EclipseInstants e = sky::eclipseInstants(r);
    // The search for the maximum must settle on every line. A line whose polynomials give no
    // settled maximum fails here.
    ASSERT_TRUE(e.maxSettled);
    // T0 is the whole hour nearest the maximum.
    ASSERT_LE(std::fabs(e.tMax), 0.5 + 1e-3);
    // From the counts printed below: kinds 1 and 2 (total, partial) reach the umbra and have T1
    // and T4; only kind 1 has T2 and T3. Kinds 3 and 4 have no umbral contacts at all.
    const bool umbral = r.kind <= 2, total = r.kind == 1;
    ASSERT_EQ(e.t1.found, umbral);
    ASSERT_EQ(e.t4.found, umbral);
    ASSERT_EQ(e.t2.found, total);
    ASSERT_EQ(e.t3.found, total);
    if (umbral) {
      ASSERT_LT(e.t1.t, e.tMax);
      ASSERT_LT(e.tMax, e.t4.t);
    }
    if (total) {
      ASSERT_LT(e.t1.t, e.t2.t);
      ASSERT_LT(e.t2.t, e.tMax);
      ASSERT_LT(e.tMax, e.t3.t);
      ASSERT_LT(e.t3.t, e.t4.t);
    }
    // The magnitudes agree with the kind.
    const double umbralMagnitude = canon::readCanonNumber(r.umbralMagnitudeText);
    const double penumbralMagnitude = canon::readCanonNumber(r.penumbralMagnitudeText);
    // An umbral magnitude of at least 1 is what makes an eclipse total. A positive one is what
    // makes it umbral.
    ASSERT_EQ(umbralMagnitude >= 1.0, r.kind == 1);
    ASSERT_EQ(umbralMagnitude > 0.0, umbral);
    ASSERT_GT(penumbralMagnitude, 0.0);
    if (!umbral) {
      // Among penumbral eclipses, a penumbral magnitude of at least 1 separates total penumbral
      // (3) from partial penumbral (4).
      ASSERT_EQ(penumbralMagnitude >= 1.0, r.kind == 3);
    }

    // The maximum is a Julian Day (TT). Requiring each one to lie more than 25 days after the one
    // before also enforces chronological order.
    const double maximum = julianDayAt(r, e.tMax);
    ASSERT_GT(maximum, previousMaximum + 25.0);  // one eclipse per full moon at most
    previousMaximum = maximum;
  }
  // Printed for the log only; nothing is asserted on these counts.
  std::printf("kinds: %d total, %d partial, %d total penumbral, %d partial penumbral\n",
              kindCounts[1], kindCounts[2], kindCounts[3], kindCounts[4]);
}

// The line of a reference date, or an empty record of year 0 when none.
canon::EclipseRecord lineOfDate(int year, int month, int day) {
  // canonLineYear reads only the year, so lines of other years are skipped without a full parse.
  for (const std::string& line : committedCanonLines()) {
    if (canon::canonLineYear(line) != year) continue;
    const canon::EclipseRecord r = canon::parseEclipseRecord(line);
    if (r.month == month && r.day == day) return r;
  }
  return canon::EclipseRecord{};
}

TEST(GeneratedCanon, AnchorsInUniversalTime) {
  const canon::EclipseRecord nov2003 = lineOfDate(2003, 11, 9);
  // A date with no line comes back with year 0 and stops the test here.
  ASSERT_EQ(nov2003.year, 2003);
  // ΔT in seconds for the month turns the TT instants of the line into universal time.
  const double deltaT = canon::deltaTSeconds(nov2003.year, nov2003.month);
  const sky::EclipseInstants e = sky::eclipseInstants(nov2003);
  ASSERT_TRUE(e.t1.found);
  // T1 at 23:33 and the maximum at 01:19: the umbra is entered before midnight and the maximum
  // falls after it, so the shown time of day wraps past 24:00.
  EXPECT_EQ(canon::formatHoursMinutes(canon::instantTimeOfDay(nov2003, e.t1.t, deltaT)), "23:33");
  EXPECT_EQ(canon::formatHoursMinutes(canon::instantTimeOfDay(nov2003, e.tMax, deltaT)), "01:19");
  EXPECT_EQ(nov2003.saros, 126);

  const canon::EclipseRecord aug2007 = lineOfDate(2007, 8, 28);
  ASSERT_EQ(aug2007.year, 2007);
  EXPECT_EQ(aug2007.kind, 1);
  EXPECT_EQ(aug2007.saros, 128);
  // Magnitudes found with the same definitions on the ephemeris elsewhere:
  // umbral 1.4758, penumbral 2.4526.
  EXPECT_NEAR(canon::readCanonNumber(aug2007.umbralMagnitudeText), 1.4758, 3e-4);
  EXPECT_NEAR(canon::readCanonNumber(aug2007.penumbralMagnitudeText), 2.4526, 6e-4);
}

TEST(GeneratedCanon, SarosSeriesAreCompleteWithinTheirBand) {
  // Length of one Saros in days. A series with a member within this distance of either end of the
  // range may have members outside it.
  const double saros = 6585.32;  // days
  const double start = canon::julianDayOfDate(-1999, 1, 1);
  // The range ends before the first day of 4001, so all of year 4000 lies inside it.
  const double end = canon::julianDayOfDate(4001, 1, 1);
  struct Series {
    double first = 1e99, last = -1e99;
    int members = 0;
  };
  std::map<int, Series> series;
  for (const std::string& line : committedCanonLines()) {
    const canon::EclipseRecord r = canon::parseEclipseRecord(line);
    ASSERT_GE(r.saros, -20);
    ASSERT_LE(r.saros, 217);
    // A Saros number seen for the first time gets a Series whose sentinels are replaced by its
    // first member.
    Series& s = series[static_cast<int>(r.saros)];
    // Each member is placed at its reference instant, t = 0.
    const double jd = julianDayAt(r, 0.0);
    s.first = std::min(s.first, jd);
    s.last = std::max(s.last, jd);
    ++s.members;
  }
  // -20 to 217 is 238 numbers, so every number in the allowed range has at least one member.
  EXPECT_EQ(series.size(), 238u);
  std::set<int> begunBefore, goingOnAfter;
  int largest = 0;
  for (const auto& [number, s] : series) {
    largest = std::max(largest, s.members);
    // Only these series may look cut off at the start. Every other series must have begun well
    // inside the range.
    if (s.first - start < saros) begunBefore.insert(number);
    if (end - s.last < saros) goingOnAfter.insert(number);
  }
  EXPECT_LE(largest, 86);
  std::set<int> expectedBefore{24, 25};
  // The series begun before the range are -20 to 19, together with 24 and 25.
  for (int n = -20; n < 20; ++n) expectedBefore.insert(n);
  std::set<int> expectedAfter;
  for (int n = 172; n <= 217; ++n) expectedAfter.insert(n);
  EXPECT_EQ(begunBefore, expectedBefore);
  EXPECT_EQ(goingOnAfter, expectedAfter);
  std::printf("Saros: %zu series, at most %d members\n", series.size(), largest);
}

}  // namespace
}  // namespace umbrarium::generator
