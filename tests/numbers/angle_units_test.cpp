#include "numbers/angle_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace umbrarium::numbers {
namespace {

// The one degree every part of the program turns by: the double atan(1) / 45,
// so that the pictures and the astronomy agree to the last bit.
TEST(AngleUnits, OneDegreeIsTheArcTangentOfOneOver45) {
  EXPECT_EQ(kRadiansPerDegree, std::atan(1.0) / 45);
  EXPECT_EQ(kRadiansPerDegree, std::numbers::pi / 180);
}

TEST(AngleUnits, TurnsAndQuartersAreExactBothWays) {
  struct Case {
    double degrees;
    double radians;
  };
  const Case cases[] = {
      {0, 0},
      {45, std::numbers::pi / 4},
      {-45, -std::numbers::pi / 4},
      {90, std::numbers::pi / 2},
      {180, std::numbers::pi},
      {360, 2 * std::numbers::pi},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(radiansOf(c.degrees), c.radians) << c.degrees;
    EXPECT_EQ(degreesOf(c.radians), c.degrees) << c.degrees;
  }
}

}  // namespace
}  // namespace umbrarium::numbers
