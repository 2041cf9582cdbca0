// The generator's small functions: geometry, magnitudes and kind, Saros
// numbers, the fits on decimal grids and the text of a line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "canon/record.h"
#include "generator/canon_line.h"
#include "generator/fit.h"
#include "generator/geometry.h"

namespace umbrarium::generator {
namespace {

// Worked cases: a Moon at RA 181 is one degree east of the shadow at RA 180, giving x = -1. A Moon
// at RA 179.25 gives x = 0.75. Declination offsets come straight through as y.
TEST(GeneratorGeometry, XGrowsWestAndYNorthAndTheirNormIsTheSeparation) {
  // The Sun at RA 0, Dec 0: the shadow's centre at RA 180, Dec 0.
  const ApparentPosition sun{0.0, 0.0, 1.0};
  struct Case {
    double moonRa, moonDec, x, y;
  };
  // East is toward larger right ascension, so a Moon east of the shadow has
  // negative x.
  const std::vector<Case> cases{{180.0, 1.0, 0.0, 1.0},
                                {180.0, -0.5, 0.0, -0.5},
                                {181.0, 0.0, -1.0, 0.0},
                                {179.25, 0.0, 0.75, 0.0},
                                {180.0, 0.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    // Only the offset is checked, so the third field of the Moon plays no part here.
    const ShadowOffset o = moonOffsetFromShadow({c.moonRa, c.moonDec, 0.0025}, sun);
    EXPECT_NEAR(o.xDeg, c.x, 1e-12) << c.moonRa << " " << c.moonDec;
    EXPECT_NEAR(o.yDeg, c.y, 1e-12) << c.moonRa << " " << c.moonDec;
  }
  // Away from the equator the norm is still the true separation.
  const ApparentPosition sun2{100.0, 20.0, 1.0};
  const ApparentPosition moon{281.3, -19.2, 0.0026};
  const ShadowOffset o = moonOffsetFromShadow(moon, sun2);
  // With the Sun at RA 100, Dec 20, the shadow sits at RA 280, Dec -20. The spherical law of
  // cosines gives the true separation from there to the Moon at 281.3, -19.2.
  const double r = M_PI / 180.0;
  const double cosD = std::sin(-20.0 * r) * std::sin(-19.2 * r) +
                      std::cos(-20.0 * r) * std::cos(-19.2 * r) * std::cos((281.3 - 280.0) * r);
  EXPECT_NEAR(std::hypot(o.xDeg, o.yDeg), std::acos(cosD) / r, 1e-9);
  // 281.3 is past 280, so the Moon is east of the shadow and x is negative. -19.2 is above -20, so
  // y is positive.
  EXPECT_LT(o.xDeg, 0.0);  // the Moon is east of the shadow
  EXPECT_GT(o.yDeg, 0.0);  // and north of it
}

TEST(GeneratorGeometry, RadiiByDanjonsRule) {
  // Moon at 384400 km, Sun at 1 au.
  const double parallax = moonParallaxDeg(384400.0 / kAstronomicalUnitKm);
  // Expected values are in arc seconds, checked to a thousandth of an arc second.
  EXPECT_NEAR(parallax * 3600.0, 3422.595, 0.001);
  EXPECT_NEAR(moonSemiDiameterDeg(parallax) * 3600.0, 932.576, 0.001);
  EXPECT_NEAR(kShadowFactor, 1.0100852, 5e-8);
  const double sunRadius = sunSemiDiameterDeg(1.0);
  const double sunParallax = sunParallaxDeg(1.0);
  EXPECT_NEAR(sunRadius * 3600.0, 959.63, 1e-9);
  EXPECT_NEAR(sunParallax * 3600.0, 8.794148, 1e-9);
  // The penumbra's radius is the factor times the Moon's parallax, plus the Sun's semi-diameter
  // and parallax. The umbra's radius takes the semi-diameter away instead. The 0.002 covers the
  // rounding of the parallax value.
  EXPECT_NEAR(penumbraRadiusDeg(parallax, sunRadius, sunParallax) * 3600.0,
              1.0100852 * 3422.595 + 959.63 + 8.794148, 0.002);
  EXPECT_NEAR(umbraRadiusDeg(parallax, sunRadius, sunParallax) * 3600.0,
              1.0100852 * 3422.595 - 959.63 + 8.794148, 0.002);
}

TEST(GeneratorMagnitudes, KindFollowsTheThresholds) {
  struct Case {
    double penumbral, umbral;
    int kind;
  };
  // The cases give the thresholds: an umbral magnitude of at least 1 is kind 1; above 0 it is kind
  // 2. Otherwise a penumbral magnitude of at least 1 is kind 3, and anything else is kind 4. So
  // {1.0, 0.0} is kind 3, because an umbral magnitude of exactly 0 is not positive.
  const std::vector<Case> cases{{2.4, 1.4, 1},       {2.0, 1.0, 1},    {1.9, 0.99996, 2},
                                {1.0, 0.00001, 2},   {1.0, 0.0, 3},    {1.2, -0.1, 3},
                                {0.99996, -0.02, 4}, {0.0003, -1.0, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(eclipseKind({c.penumbral, c.umbral}), c.kind) << c.penumbral << " " << c.umbral;
  }
  // By the expected values, each magnitude is (radius + 0.25 - 0.3) / (2 × 0.25). The penumbral
  // one is (1.2 + 0.25 - 0.3) / 0.5 = 2.3; the umbral one is (0.7 + 0.25 - 0.3) / 0.5 = 1.3.
  const Magnitudes m = eclipseMagnitudes(0.3, 1.2, 0.7, 0.25);
  EXPECT_DOUBLE_EQ(m.penumbral, (1.2 + 0.25 - 0.3) / 0.5);
  EXPECT_DOUBLE_EQ(m.umbral, (0.7 + 0.25 - 0.3) / 0.5);
}

TEST(GeneratorSaros, KnownSeries) {
  // These are the Julian Days of the two anchor eclipses checked in the canon file test.
  EXPECT_EQ(sarosNumber(2454340.9434), 128);  // 2007 Aug 28
  EXPECT_EQ(sarosNumber(2452952.5555), 126);  // 2003 Nov 9
  // One Saros (223 lunations) later the same series, one Inex (358) later the
  // next one.
  const double month = 29.530588853;
  EXPECT_EQ(sarosNumber(2454340.9434 + 223 * month), 128);
  EXPECT_EQ(sarosNumber(2454340.9434 - 223 * month), 128);
  // One Inex forward raises the series number by one; one Inex back lowers it by one.
  EXPECT_EQ(sarosNumber(2454340.9434 + 358 * month), 129);
  EXPECT_EQ(sarosNumber(2454340.9434 - 358 * month), 127);
}

TEST(GeneratorFit, ReproducesAPolynomialOnItsGridAndAbsorbsRounding) {
  std::vector<double> t, v;
  // 49 instants from -4 to +4 hours, ten minutes apart: t = -4 + i/6 reaches 4 at i = 48.
  for (int i = 0; i <= 48; ++i) {
    t.push_back(-4.0 + i / 6.0);
    const double ti = t.back();
    v.push_back(0.1234567 - 0.5012345 * ti + 0.0001234 * ti * ti - 0.00000567 * ti * ti * ti);
  }
  // Decimal places of each coefficient, from the constant term to the cubic. 0.1234567 at 7 places
  // is 1234567 units, and -0.00000567 at 8 places is -567, so the exact values are expected back.
  const std::vector<int> grids{7, 7, 7, 8};
  const std::vector<long long> units = fitPolynomialOnGrids(t, v, grids);
  EXPECT_EQ(units, (std::vector<long long>{1234567, -5012345, 1234, -567}));

  // A cubic term too small for its grid is absorbed by the lower terms: the
  // fitted line stays closer to the data than dropping the term would.
  const std::vector<int> fine{9, 9, 9, 8};
  std::vector<double> cubic;
  for (double ti : t) cubic.push_back(4e-9 * ti * ti * ti);
  const std::vector<long long> small = fitPolynomialOnGrids(t, cubic, fine);
  EXPECT_EQ(small[3], 0);
  // The cubic is odd and rises with t, so the linear term that stands in for it is positive.
  EXPECT_GT(small[1], 0);
  double worstFit = 0.0, worstDropped = 0.0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    double fitted = 0.0;
    // Horner's rule from the cubic term down, with gridValue turning units back into values.
    for (int k = 3; k >= 0; --k) fitted = fitted * t[i] + gridValue(small[k], fine[k]);
    worstFit = std::max(worstFit, std::fabs(fitted - cubic[i]));
    worstDropped = std::max(worstDropped, std::fabs(cubic[i]));
  }
  // Dropping the cubic would leave errors up to 2.56e-7; the refit must stay under half of that.
  EXPECT_LT(worstFit, 0.5 * worstDropped);
}

TEST(GeneratorLineText, DecimalsSignsAndMagnitudeRule) {
  // The units are scaled down by the decimal places and the sign is kept in front. -5 at 7 places
  // keeps its leading zeros, and 0 places gives an integer with no point.
  EXPECT_EQ(decimalText(1234567, 7), "0.1234567");
  EXPECT_EQ(decimalText(-5, 7), "-0.0000005");
  EXPECT_EQ(decimalText(-12345678, 7), "-1.2345678");
  EXPECT_EQ(decimalText(0, 5), "0.00000");
  EXPECT_EQ(decimalText(-2934, 0), "-2934");

  struct Case {
    double magnitude;
    int kind;
    const char* text;
  };
  // Rounded to the nearest unit, but never across the threshold of the kind.
  const std::vector<Case> umbral{{1.47584, 1, " 1.4758"},  {1.0, 1, " 1.0000"},
                                 {0.99996, 2, " 0.9999"},  {0.00004, 2, " 0.0001"},
                                 {0.5, 2, " 0.5000"},      {-0.00003, 4, "-0.0001"},
                                 {-0.19284, 4, "-0.1928"}, {-1.0962, 3, "-1.0962"}};
  for (const Case& c : umbral) EXPECT_EQ(umbralMagnitudeText(c.magnitude, c.kind), c.text);
  // The penumbral texts have three places: 0.9996 of kind 4 stays at 0.999 below the threshold,
  // and 0.0003 becomes 0.001 rather than 0.000.
  const std::vector<Case> penumbral{{2.4527, 1, "2.453"},
                                    {0.9996, 4, "0.999"},
                                    {0.0003, 4, "0.001"},
                                    {1.0, 3, "1.000"},
                                    {0.8784, 4, "0.878"}};
  for (const Case& c : penumbral) EXPECT_EQ(penumbralMagnitudeText(c.magnitude, c.kind), c.text);
}

TEST(GeneratorLineText, FieldsLandInTheirColumnsAndTheReaderGetsThemBack) {
  CanonLine line;
  line.year = -1999;
  line.month = 6;
  line.day = 26;
  line.kind = 4;
  line.penumbralMagnitudeText = "0.878";
  line.umbralMagnitudeText = "-0.1928";
  line.saros = -20;
  line.referenceHour = 14;
  // Plain fields positive, scaled ones negative (the widest text of each).
  for (int i = 0; i < kCoefficientCount; ++i) {
    // Each coefficient gets a different value, 100 + i, so a field read from the wrong columns
    // shows up.
    line.units[i] = (kCoefficientFields[i].scaled ? -1 : 1) * (100 + i);
  }
  const std::string text = formatCanonLine(line);
  ASSERT_EQ(text.size(), 249u);
  // The fixed part of the line: the date, kind, both magnitudes, Saros number and hour, each
  // right-aligned in its columns.
  EXPECT_EQ(text.substr(0, 38), "-1999  6 26  4  0.878 -0.1928 -20  14 ");
  const canon::EclipseRecord r = canon::parseEclipseRecord(text);
  EXPECT_EQ(r.year, -1999);
  EXPECT_EQ(r.month, 6);
  EXPECT_EQ(r.kind, 4);
  EXPECT_EQ(r.saros, -20);
  EXPECT_EQ(r.referenceHour, 14);
  EXPECT_EQ(r.umbralMagnitudeText, "-0.1928");
  // Listed in the order of kCoefficientFields, so read[i] is the value of field i.
  const std::vector<double> read{r.x[0],
                                 r.x[1],
                                 r.x[2],
                                 r.x[3],
                                 r.y[0],
                                 r.y[1],
                                 r.y[2],
                                 r.y[3],
                                 r.penumbraRadius[0],
                                 r.penumbraRadius[1],
                                 r.penumbraRadius[2],
                                 r.umbraRadius[0],
                                 r.umbraRadius[1],
                                 r.umbraRadius[2],
                                 r.moonRadius[0],
                                 r.moonRadius[1],
                                 r.moonRadius[2],
                                 r.moonRightAscension[0],
                                 r.moonRightAscension[1],
                                 r.moonRightAscension[2],
                                 r.moonDeclination[0],
                                 r.moonDeclination[1],
                                 r.moonDeclination[2],
                                 r.moonParallax[0],
                                 r.moonParallax[1],
                                 r.moonParallax[2]};
  for (int i = 0; i < kCoefficientCount; ++i) {
    const CoefficientField& f = kCoefficientFields[i];
    // The tolerance allows only the error of converting units to a double.
    EXPECT_NEAR(read[i], gridValue(line.units[i], f.decimals), 1e-15) << f.name;
    // A blank column separates each field from the one before.
    EXPECT_EQ(text[f.column - 2], ' ') << f.name;
  }
}

TEST(GeneratorLineText, AValueTooWideForItsColumnsIsRefused) {
  // Every coefficient starts at its default. Each test value is reset to 0 before the next, so
  // each throw can come only from the field just set.
  CanonLine line;
  line.year = 2000;
  line.month = 1;
  line.day = 1;
  line.kind = 1;
  line.penumbralMagnitudeText = "2.000";
  line.umbralMagnitudeText = " 1.0000";
  line.units[kXIndex + 2] = 12345;  // scaled field of 5 columns: fits
  EXPECT_NO_THROW(formatCanonLine(line));
  line.units[kXIndex + 2] = -12345;  // six characters
  EXPECT_THROW(formatCanonLine(line), FieldOverflow);
  line.units[kXIndex + 2] = 0;
  line.units[kMoonRadiusIndex + 2] = -1000;  // the 4-column field
  EXPECT_THROW(formatCanonLine(line), FieldOverflow);
  line.units[kMoonRadiusIndex + 2] = 0;
  line.units[kXIndex] = 123456789;  // "12.3456789" fills the ten columns
  EXPECT_NO_THROW(formatCanonLine(line));
  line.units[kXIndex] = -123456789;  // "-12.3456789" is one too many
  EXPECT_THROW(formatCanonLine(line), FieldOverflow);
}

}  // namespace
}  // namespace umbrarium::generator
