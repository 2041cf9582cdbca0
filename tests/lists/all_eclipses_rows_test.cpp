// The list line of option 1 for made-up eclipses whose instants are known
// exactly (a straight passage of the Moon through the shadow), and for real
// canon lines.
#include <gtest/gtest.h>

#include "canon/delta_t.h"
#include "lists/list_all_eclipses.h"
#include "lists/list_test_support.h"

namespace umbrarium::lists {
namespace {

using testing::canonLine;
using testing::cp437;
using testing::StraightPassage;

StraightPassage total() {
  return StraightPassage{};
}

StraightPassage partial() {
  StraightPassage e;
  e.kind = 2;
  e.yAtMaximum = 0.6;
  e.umbralMagnitude = " 0.5432";
  return e;
}

StraightPassage penumbral() {
  StraightPassage e;
  e.kind = 4;
  e.yAtMaximum = 1.1;
  e.penumbralMagnitude = "0.876";
  e.umbralMagnitude = "-0.1234";
  return e;
}

// Maximum at 00:12 TD of 1000 June 6, where Delta T is 26 minutes.
StraightPassage partialJustAfterMidnight() {
  StraightPassage e = partial();
  e.year = 1000;
  e.month = 6;
  e.day = 6;
  e.referenceHour = 0;
  e.tMax = 0.2;
  return e;
}

struct RowCase {
  const char* name;
  StraightPassage eclipse;
  bool universalTime;
  const char* expected;  // with U+2502 for the bar
};

// Expected times: contacts at tMax -/+ sqrt(L^2 - y^2) / speed, L = 0.95
// (T1, T4) or 0.45 (T2, T3) degrees, speed 0.5 degree per hour; Delta T of
// 2010 January 66.7 s, of 1000 June 1559.9 s.
const RowCase kRowCases[] = {
    {"TotalInDynamicalTime", total(), false,
     " 2010 Jan  5 │ 18:27    19:30    20:18    21:06    22:09 │  1.2345    125"},
    {"TotalInUniversalTime", total(), true,
     " 2010 Jan  5 │ 18:25    19:29    20:17    21:05    22:08 │  1.2345    125"},
    {"PartialHasNoTotality", partial(), true,
     " 2010 Jan  5 │ 18:49    -----    20:17    -----    21:45 │  0.5432    125"},
    {"PenumbralShowsTheMaximumOnly", penumbral(), false,
     " 2010 Jan  5 │ -----    -----    20:18    -----    ----- │ (0.876)    125"},
    {"MaximumBeforeMidnightInUniversalTime", partialJustAfterMidnight(), true,
     " 1000 Jun  5 │ 22:18    -----    23:46    -----    01:14 │  0.5432    125"},
    {"SameMaximumInDynamicalTime", partialJustAfterMidnight(), false,
     " 1000 Jun  6 │ 22:44    -----    00:12    -----    01:40 │  0.5432    125"},
};

class AllEclipsesRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(AllEclipsesRow, LaysOutDateInstantsMagnitudeAndSaros) {
  const RowCase& c = GetParam();
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(c.eclipse));
  const double deltaT = c.universalTime ? canon::deltaTSeconds(record.year, record.month) : 0.0;
  const std::string line = allEclipsesLine(record, deltaT);
  EXPECT_EQ(line, cp437(c.expected));
  EXPECT_EQ(line.size(), 73u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AllEclipsesRow, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AllEclipsesRowColumns, BarsAndCellsStandInTheirColumns) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(total()));
  const std::string line = allEclipsesLine(record, 0);
  // Columns counted from 1: bars 14 and 58, T1 16, T2 25, Tm 34, T3 43, T4 52,
  // magnitude 60-66, Saros 71-73.
  EXPECT_EQ(line[13], '\xB3');
  EXPECT_EQ(line[57], '\xB3');
  EXPECT_EQ(line.substr(15, 5), "18:27");
  EXPECT_EQ(line.substr(24, 5), "19:30");
  EXPECT_EQ(line.substr(33, 5), "20:18");
  EXPECT_EQ(line.substr(42, 5), "21:06");
  EXPECT_EQ(line.substr(51, 5), "22:09");
  EXPECT_EQ(line.substr(59, 7), " 1.2345");
  EXPECT_EQ(line.substr(70, 3), "125");
}

// A record that disagrees with its kind: a "total" eclipse whose Moon passes
// too far from the centre for totality, and one whose Moon does not move, so
// that even the maximum does not settle. The list goes on with dashes.
TEST(AllEclipsesRowUnsettled, ContactsThatDoNotSettleShowDashes) {
  StraightPassage noTotality = partial();
  noTotality.kind = 1;
  const std::string line = allEclipsesLine(canon::parseEclipseRecord(canonLine(noTotality)), 0);
  EXPECT_EQ(line,
            cp437(" 2010 Jan  5 │ 18:50    -----    20:18    -----    21:46 │  0.5432    125"));

  StraightPassage still = total();
  still.speed = 0;
  const std::string stillLine = allEclipsesLine(canon::parseEclipseRecord(canonLine(still)), 0);
  EXPECT_EQ(stillLine,
            cp437(" 2010 Jan  5 │ -----    -----    -----    -----    ----- │  1.2345    125"));
}

// The total eclipse of 2007 August 28 from the canon, against the times
// published by NASA (F. Espenak): contacts with the umbra 08:51:16, 09:52:22,
// 11:22:57 and 12:23:57 UT, greatest eclipse 10:37:13 UT. The published
// contacts use a slightly larger shadow, so a minute of difference is allowed.
int minutesOfCell(const std::string& cell) {
  return std::stoi(cell.substr(0, 2)) * 60 + std::stoi(cell.substr(3, 2));
}

TEST(AllEclipsesRowCanon, TotalEclipseOf2007August28) {
  for (const std::string& text : testing::canonLinesOfYears(2007, 2007)) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(text);
    if (record.month != 8) continue;
    const std::string line =
        allEclipsesLine(record, canon::deltaTSeconds(record.year, record.month));
    std::printf("%s\n", line.c_str());
    EXPECT_EQ(line.substr(0, 13), " 2007 Aug 28 ");
    const struct {
      std::size_t column;
      double publishedMinutes;
    } instants[] = {{15, 8 * 60 + 51.27},
                    {24, 9 * 60 + 52.37},
                    {33, 10 * 60 + 37.22},
                    {42, 11 * 60 + 22.95},
                    {51, 12 * 60 + 23.95}};
    for (const auto& instant : instants) {
      const int minutes = minutesOfCell(line.substr(instant.column, 5));
      std::printf("  column %zu: %d min, published %.2f min\n", instant.column + 1, minutes,
                  instant.publishedMinutes);
      EXPECT_LE(std::abs(minutes - instant.publishedMinutes), 1.0);
    }
    EXPECT_EQ(line.substr(59, 7), " 1.4759");
    EXPECT_EQ(line.substr(70, 3), "128");
    return;
  }
  FAIL() << "no eclipse of 2007 August in the canon";
}

}  // namespace
}  // namespace umbrarium::lists
