/*
 * Checks the eclipse circumstances and the data screen against synthetic canon lines whose answers
 * can be worked out by hand. Each test fills a LineFields, turns it into a canon line with
 * canonLine, and parses it with parseEclipseRecord. The record then goes to computeCircumstances
 * with a Delta T in seconds. showEclipseData needs both the record and the circumstances it
 * produced. The straight pass keeps the radii constant, so contact times and angles follow from
 * plane geometry.
 */
#include "eclipse/circumstances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "canon/record.h"
#include "eclipse/magnitude_dialogue.h"
#include "eclipse_test_support.h"
#include "sky/angles.h"
#include "sky/magnitudes.h"

namespace umbrarium::eclipse {
namespace {

using testing::canonLine;
using testing::LineFields;
using testing::straightPass;

// atan(1) is pi/4, so dividing by 45 gives radians per degree; the tan arguments below are built
// in degrees with it.
const double kDegree = std::atan(1.0) / 45;

TEST(PositionAngle, CountsFromNorthThroughEastOnTheFourAxes) {
  struct Case {
    double x, y;
    double degrees;
    const char* text;
  };
  // x grows to the west, so east is negative x; angles run from north (0) through east (90), as
  // the cases (-0.3, 0) -> 90 and (0.3, 0) -> 270 show.
  const Case cases[] = {
      {0, 0.3, 0, "  0"},      // north: on the line x = 0
      {-0.3, 0, 90, " 90"},    // east (x grows to the west)
      {0, -0.3, 180, "180"},   // south: on the line x = 0
      {0.3, 0, 270, "270"},    // west
      {-0.0, 0.3, 0, "  0"},   // a negative zero is still the line x = 0
      {0.3, 0.3, 315, "315"},  // north-west
      {-0.3, -0.3, 135, "135"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(sky::positionAngleDegrees(c.x, c.y), c.degrees, 1e-9) << c.x << "," << c.y;
    // The text is the angle rounded to a whole degree and right-aligned in three characters.
    EXPECT_EQ(angleText(c.x, c.y), c.text) << c.x << "," << c.y;
    // The magnitude dialogue gives the same angle, unrounded.
    LineFields fields;
    // Only the constant terms are set, so the Moon sits at (x, y) at every t, and magnitudesAt at
    // t = 0 sees exactly that point.
    fields.x = {c.x, 0, 0, 0};
    fields.y = {c.y, 0, 0, 0};
    const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(fields));
    EXPECT_NEAR(sky::magnitudesAt(record, 0).positionAngle, c.degrees, 1e-9) << c.x << "," << c.y;
  }
  // Rounding at the ends of the circle: 359.6 shows as 360, 0.4 as 0.
  EXPECT_EQ(angleText(1, std::tan(89.6 * kDegree)), "360");
  EXPECT_EQ(angleText(1, std::tan(89.4 * kDegree)), "359");
  // With x = -1 the point lies just east of north, so its angle is 0.4 rather than 359.6.
  EXPECT_EQ(angleText(-1, std::tan(89.6 * kDegree)), "  0");
}

TEST(KindText, NamesTheFourKindsAndAnUnknownOne) {
  EXPECT_EQ(kindText(1), "Total eclipse");
  EXPECT_EQ(kindText(2), "Partial eclipse");
  EXPECT_EQ(kindText(3), "Total penumbral eclipse");
  EXPECT_EQ(kindText(4), "Partial penumbral eclipse");
  // Any kind outside 1 to 4 gets the same fallback text, on either side of the range.
  EXPECT_EQ(kindText(0), "Unknown eclipse kind");
  EXPECT_EQ(kindText(5), "Unknown eclipse kind");
}

// Contacts of a straight pass at 0.55 degrees per hour, closest approach
// gamma at t = 0, with constant radii: |t| = sqrt(L^2 - gamma^2) / 0.55.
double contactHours(double radiusSum, double gamma) {
  // Example: contactHours(0.95, 0.1) = sqrt(0.9025 - 0.01) / 0.55 = 1.7177 h, and with 0.45 it
  // gives 0.7977 h; the data screen cases below quote these numbers.
  return std::sqrt(radiusSum * radiusSum - gamma * gamma) / 0.55;
}

TEST(ComputeCircumstances, AgreesWithTheExactContactsOfAStraightPass) {
  const LineFields fields = straightPass(0.1);
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(fields));
  const EclipseCircumstances c = computeCircumstances(record, 65.0);
  EXPECT_NEAR(c.tMax, 0, 1e-6);
  // 0.95 is the umbra's 0.7 plus the Moon's 0.25 (the LineFields defaults), the outer contacts;
  // 0.45 is their difference, the inner contacts of totality.
  const double outer = contactHours(0.95, 0.1), inner = contactHours(0.45, 0.1);
  double worst = 0;
  for (auto [found, expected] :
       {std::pair{c.firstContact.t, -outer}, std::pair{c.lastContact.t, outer},
        std::pair{c.totalityBegins.t, -inner}, std::pair{c.totalityEnds.t, inner}}) {
    // worst keeps the largest absolute error of the four contacts, in hours.
    worst = std::max(worst, std::abs(found - expected));
  }
  std::printf("straight pass: worst contact error %.2e hours\n", worst);
  EXPECT_LT(worst, 1e-4);
  EXPECT_TRUE(c.firstContact.found && c.totalityBegins.found && c.totalityEnds.found &&
              c.lastContact.found);
  // Positions at the first and last contacts lie on the circle umbra + Moon.
  EXPECT_NEAR(std::hypot(c.firstContact.xAtInstant, c.firstContact.yAtInstant), 0.95, 1e-4);
  // x falls by 0.55 per hour, so at the first contact (t < 0) x is positive, on the west side, and
  // at the last it is negative.
  EXPECT_GT(c.firstContact.xAtInstant, 0);  // the Moon comes in from the west
  EXPECT_LT(c.lastContact.xAtInstant, 0);
  EXPECT_DOUBLE_EQ(c.umbraRadiusAtMax, 0.7);
  EXPECT_DOUBLE_EQ(c.penumbraRadiusAtMax, 1.25);
  EXPECT_DOUBLE_EQ(c.moonRadiusAtMax, 0.25);
  // Reference 10 h TD on 2007 Aug 28; Delta T 65 s: the maximum 09:58:55 UT.
  EXPECT_EQ(c.maximum.timeText, "09:59");
  // Reference 10 h TD less 65 s gives 9.98194 h UT, which is 09:58:55; the shown time rounds to
  // 09:59.
  EXPECT_NEAR(c.julianDayMax, 2454340.5 + (10 - 65.0 / 3600) / 24, 1e-9);
  EXPECT_EQ(c.maxDateYear, 2007);
  EXPECT_EQ(c.maxDateMonth, 8);
  EXPECT_EQ(c.maxDateDay, 28);
}

TEST(ComputeCircumstances, DateOfTheMaximumMovesAcrossMidnightWithDeltaT) {
  // x0 = 0.55 * 100 / 3600 puts the zero of x, the closest approach, 100 s after the reference
  // hour.
  LineFields fields = straightPass(0.1, 100.0 / 3600);  // maximum 100 s after 0 h TD
  fields.referenceHour = 0;
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(fields));
  struct Case {
    double deltaT;
    const char* time;
    double day;
  };
  // UT of the maximum is 100 s minus Delta T: 0 -> 00:01:40 -> "00:02"; 150 -> -50 s -> 23:59:10
  // of the day before, so the day becomes 27; -3600 -> 01:01:40 -> "01:02".
  const Case cases[] = {{0, "00:02", 28},
                        {66, "00:01", 28},
                        {99, "00:00", 28},
                        {150, "23:59", 27},
                        {-3600, "01:02", 28}};
  for (const Case& c : cases) {
    const EclipseCircumstances result = computeCircumstances(record, c.deltaT);
    EXPECT_EQ(result.maximum.timeText, c.time) << c.deltaT;
    EXPECT_EQ(result.maxDateDay, c.day) << c.deltaT;
  }
}

// One kind of eclipse per case: its closest approach, kind code, the two magnitude fields, the
// five expected contact and maximum rows, and the umbral magnitude row.
struct DataScreenCase {
  const char* name;
  double gamma;
  int kind;
  const char* penumbral;
  const char* umbral;
  std::vector<std::string> rows5to9;
  const char* umbralRow;
};

class DataScreen : public ::testing::TestWithParam<DataScreenCase> {};

TEST_P(DataScreen, ShowsEachValueAtItsRowAndColumn) {
  const DataScreenCase& p = GetParam();
  LineFields fields = straightPass(p.gamma);
  fields.kind = p.kind;
  fields.penumbralMagnitude = p.penumbral;
  fields.umbralMagnitude = p.umbral;
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(fields));
  // No keys are scripted; the line written first must be gone after showEclipseData, which the
  // empty row 1 checks.
  testing::ScriptedConsole screen("");
  screen.console->writeLine("left over from before");
  showEclipseData(*screen.console, record, computeCircumstances(record, 0));

  EXPECT_EQ(screen.row(1), "");
  EXPECT_EQ(screen.row(2), "        Instants in UT, and position angle (degrees) of the Moon");
  EXPECT_EQ(screen.row(3), "                with respect to the center of the umbra :");
  EXPECT_EQ(screen.row(4), "");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen.row(5 + i), p.rows5to9[static_cast<std::size_t>(i)]);
  EXPECT_EQ(screen.row(10), "");
  EXPECT_EQ(screen.row(11), std::string(14, ' ') + "Magnitude in the penumbra   " + p.penumbral);
  EXPECT_EQ(screen.row(12), p.umbralRow);
  EXPECT_EQ(screen.row(13), std::string(14, ' ') + "    Saros   128");
  EXPECT_EQ(screen.row(14), "");
  EXPECT_EQ(screen.row(15),
            std::string(14, ' ') + "Radii in degrees (geocentric) at maximum eclipse :");
  EXPECT_EQ(screen.row(16), "        penumbra  1.25000      umbra  0.70000      Moon  0.25000");
  EXPECT_EQ(screen.row(17), std::string(75, '_'));
  // The underline of row 17 is drawn in colour 13 from its first column to its last, while the
  // radii row uses colour 7.
  EXPECT_EQ(screen.console->screen().at(17, 1).color, 13);
  EXPECT_EQ(screen.console->screen().at(17, 75).color, 13);
  EXPECT_EQ(screen.console->screen().at(16, 9).color, 7);
  EXPECT_EQ(screen.row(18), "");
  // The cursor is left on the blank row after the underline, where the option menu follows.
  EXPECT_EQ(screen.console->screen().cursorRow, 18);
}

// With the closest approach at t = 0 and Delta T 0, the maximum falls at 10:00 UT, and its angle
// is 0 because the Moon lies straight north (x = 0, y = gamma > 0).
const std::string kMaximum = "    Maximum of the eclipse          10:00      0       2007 Aug 28";
// Dashes stand in for the time and angle of a contact that does not happen.
const std::string kNone = "-----    ---";

// Partial: gamma 0.6 exceeds 0.45, so there is no totality. Penumbral: gamma 1.0 exceeds 0.95, so
// the Moon never touches the umbra. Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DataScreen,
    ::testing::Values(
        // Closest approach 0.1 north: contacts 1.7177 h and 0.7977 h from 10 h.
        DataScreenCase{"Total",
                       0.1,
                       1,
                       "2.453",
                       " 1.4758",
                       {"    First contact with the umbra    08:17    276",
                        "    Total eclipse begins            09:12    283", kMaximum,
                        "    Total eclipse ends              10:48     77",
                        "    Last contact with the umbra     11:43     84"},
                       "              Magnitude in the umbra      1.4758"},
        // Closest approach 0.6 north: contacts 1.3392 h from 10 h, angles 309 and 51.
        DataScreenCase{"Partial",
                       0.6,
                       2,
                       "1.350",
                       " 0.3500",
                       {"    First contact with the umbra    08:40    309",
                        "    Total eclipse begins            " + kNone, kMaximum,
                        "    Total eclipse ends              " + kNone,
                        "    Last contact with the umbra     11:20     51"},
                       "              Magnitude in the umbra      0.3500"},
        DataScreenCase{"Penumbral",
                       1.0,
                       4,
                       "0.500",
                       "-0.5000",
                       {"    First contact with the umbra    " + kNone,
                        "    Total eclipse begins            " + kNone, kMaximum,
                        "    Total eclipse ends              " + kNone,
                        "    Last contact with the umbra     " + kNone},
                       "              Magnitude in the umbra     -0.5000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace umbrarium::eclipse
