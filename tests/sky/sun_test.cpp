// The Sun's longitude and the ecliptic's slope through the shadow, against
// the worked example of Meeus, Astronomical Algorithms (2nd ed.), ex. 25.a.
#include "sky/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "numbers/angle_units.h"

namespace umbrarium::sky {
namespace {

// 1992 October 13.0 TD, Julian Ephemeris Day 2448908.5.
const double kJulianCenturiesTT = (2448908.5 - 2451545.0) / 36525;

// Meeus: the true (geometric) longitude 199.90988 degrees (L0 201.80720 plus
// C -1.89732); the formulae claim about 0.01 degree.
TEST(Sun, LongitudeOf1992October13AgreesWithMeeusWithinTheFormulaesPrecision) {
  const double published = 199.90988;
  const double difference = sunLongitudeDegrees(kJulianCenturiesTT) - published;
  std::printf("Sun's longitude, 1992 Oct 13.0 TD: %.5f degrees, %+.5f from Meeus\n",
              sunLongitudeDegrees(kJulianCenturiesTT), difference);
  EXPECT_LE(std::fabs(difference), 0.01);
}

// With Meeus's mean obliquity of that date, 23 deg 26' 24.83", and his
// longitude: tan(obliquity) * cos(longitude), the ecliptic going down to
// the west of the shadow in October.
TEST(Sun, EclipticSlopeAtTheShadowOf1992October13) {
  const double obliquity = 23 + 26 / 60.0 + 24.83 / 3600;
  const double expected =
      std::tan(numbers::radiansOf(obliquity)) * std::cos(numbers::radiansOf(199.90988));
  const double slope = eclipticSlopeAtShadow(kJulianCenturiesTT);
  std::printf("slope %.6f, from Meeus's values %.6f\n", slope, expected);
  EXPECT_LT(slope, 0);
  EXPECT_NEAR(slope, expected, 1e-4);
}

}  // namespace
}  // namespace umbrarium::sky
