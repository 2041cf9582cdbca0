// Delta T from the canon's polynomials, against its table of values.
#include "canon/delta_t.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace umbrarium::canon {
namespace {

struct DeltaTCase {
  double year;
  std::int16_t month;
  double seconds;  // rounded to 0.01 s
};

TEST(DeltaTSeconds, MatchesTheTableToTheHundredthOfASecond) {
  const DeltaTCase cases[] = {
      {2007, 8, 65.70},      // row of 2050
      {1941, 1, 24.80},      // row of 1961, no tidal correction
      {1900, 1, -2.77},      // row of 1920
      {1000, 6, 1559.87},    // row of 1600
      {-1999, 1, 46448.04},  // row before -500
      {2149, 12, 328.37},    // linear term still applied
      {2150, 1, 328.57},     // no linear term
      {4000, 12, 15201.05},  // last row
  };
  for (const DeltaTCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << " month " << c.month);
    EXPECT_NEAR(deltaTSeconds(c.year, c.month), c.seconds, 0.005);
  }
}

TEST(DeltaTSeconds, EachRowIsUsedInsideItsRange) {
  // One month inside every other range, with the value of its own row
  // (rounded to 0.01 s); a row taken from a neighbouring range would be off
  // by far more.
  const DeltaTCase cases[] = {
      {0, 7, 10528.71},   // -500 to 500
      {1650, 1, 48.93},   // 1600 to 1700
      {1750, 1, 12.83},   // 1700 to 1800
      {1830, 1, 7.45},    // 1800 to 1860
      {1880, 1, -5.09},   // 1860 to 1900
      {1930, 1, 24.12},   // 1920 to 1941
      {1970, 1, 40.23},   // 1961 to 1986
      {1990, 1, 56.92},   // 1986 to 2005
      {2100, 1, 202.84},  // 2050 to 2150
  };
  for (const DeltaTCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << " month " << c.month);
    EXPECT_NEAR(deltaTSeconds(c.year, c.month), c.seconds, 0.005);
  }
}

TEST(DeltaTSeconds, StepsAtTheBoundsAreNotSmoothed) {
  // December 1940 is the last month that subtracts the tidal correction.
  const double before = deltaTSeconds(1940, 12);
  const double after = deltaTSeconds(1941, 1);
  std::printf("Delta T December 1940: %.3f s, January 1941: %.3f s\n", before, after);
  EXPECT_NEAR(before, 24.75, 0.005);
  EXPECT_NEAR(after, 24.80, 0.005);
}

}  // namespace
}  // namespace umbrarium::canon
