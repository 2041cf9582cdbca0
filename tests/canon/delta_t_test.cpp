// Delta T from the canon's polynomials, against its table of values; its
// standard error against the table that published canons quote from
// Morrison and Stephenson (2004).
#include "canon/delta_t.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

struct SigmaCase {
  double year;
  double seconds;  // as the table gives it
  double tolerance;
};

TEST(DeltaTSigmaSeconds, ReproducesTheTableOfMorrisonAndStephenson) {
  // The table's values are rounded to the second (to a tenth for 1900);
  // "1300 to 1600: about 20 s".
  const SigmaCase cases[] = {
      {-1000, 636, 0.5}, {-500, 431, 0.5}, {0, 265, 0.5},   {500, 139, 0.5},
      {1000, 54, 0.5},   {1200, 31, 0.5},  {1300, 20, 0.5}, {1450, 20, 0.5},
      {1600, 20, 0.5},   {1700, 5, 0.05},  {1800, 1, 0.05}, {1900, 0.1, 0.005},
  };
  double worst = 0;
  for (const SigmaCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "year " << c.year);
    const double sigma = deltaTSigmaSeconds(c.year);
    worst = std::max(worst, std::fabs(sigma - c.seconds) / c.tolerance);
    EXPECT_NEAR(sigma, c.seconds, c.tolerance);
  }
  std::printf("worst difference from the table: %.2f of its tolerance\n", worst);
}

TEST(DeltaTSigmaSeconds, IsTheParabolaBeforeTheTelescopeAndGrowsAfterTheMeasurements) {
  // Before 1200, 0.8 u^2 with u in centuries from 1820: its own
  // extrapolation before -1000, where no record is left.
  for (const double year : {-1999.0, -1500.0, -720.0, 300.0, 1199.0}) {
    const double u = (year - 1820) / 100;
    EXPECT_NEAR(deltaTSigmaSeconds(year), 0.8 * u * u, 1e-9) << year;
  }
  // The measured years: a tenth of a second.
  for (const double year : {1900.0, 1955.0, 2025.0, kDeltaTMeasuredUntilYear}) {
    EXPECT_DOUBLE_EQ(deltaTSigmaSeconds(year), 0.1) << year;
  }
  // After them a prediction: a minute a century, from the last measured year.
  EXPECT_NEAR(deltaTSigmaSeconds(kDeltaTMeasuredUntilYear + 100), 60.1, 1e-9);
  EXPECT_NEAR(deltaTSigmaSeconds(4000.5), 0.1 + 0.6 * (4000.5 - kDeltaTMeasuredUntilYear), 1e-9);
  // Continuous where the pieces meet, and never below the measured 0.1 s.
  for (const double year : {1200.0, 1300.0, 1600.0, 1700.0, 1800.0, 1900.0,
                            kDeltaTMeasuredUntilYear}) {
    EXPECT_NEAR(deltaTSigmaSeconds(year - 1e-6), deltaTSigmaSeconds(year + 1e-6), 1e-3) << year;
  }
  for (double year = -1999; year <= 4001; year += 0.25) {
    ASSERT_GE(deltaTSigmaSeconds(year), 0.1) << year;
  }
}

TEST(DeltaTSigmaSeconds, OfAMonthIsThatOfItsMiddleAsDeltaTTakesIt) {
  // -720 March: the decimal year -720 + 2.5 / 12; Delta T's own y.
  EXPECT_DOUBLE_EQ(decimalYearOfMonth(-720, 3), -720 + 2.5 / 12);
  EXPECT_DOUBLE_EQ(deltaTSigmaSeconds(-720, 3), deltaTSigmaSeconds(-720 + 2.5 / 12));
  EXPECT_NEAR(deltaTSigmaSeconds(-720, 3), 516, 0.5);
  EXPECT_LT(deltaTSigmaSeconds(2025, 9), 5);
  std::printf("sigma of Delta T, seconds:");
  for (const double year : {-1999.0, -1000.0, -720.0, 0.0, 1000.0, 1600.0, 2025.0, 3000.0, 4000.0}) {
    std::printf(" %.0f: %.1f;", year, deltaTSigmaSeconds(year));
  }
  std::printf("\n");
}

}  // namespace
}  // namespace umbrarium::canon
