#include "eclipse/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "canon/delta_t.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "eclipse_test_support.h"
#include "graphics/png_image.h"
#include "graphics/raster.h"

namespace umbrarium::eclipse {
namespace {

using testing::canonLine;
using testing::LineFields;
using testing::straightPass;

// Pixel of a world point of the drawing's window (80 pixels per unit).
int column(double x) {
  return static_cast<int>(std::floor((x + 3.96) * 80));
}
int row(double y) {
  return static_cast<int>(std::floor((3 - y) * 80));
}

constexpr int kPictureWidth = graphics::kReferenceWidth;
constexpr int kPictureHeight = graphics::kReferenceHeight;

struct Drawn {
  graphics::Picture description;
  graphics::Raster picture;  // the description on the reference screen
  canon::EclipseRecord record;
  EclipseCircumstances circumstances;
};

// Draws the eclipse of the line through a scripted console (Enter typed
// ahead) and returns the picture the terminal was given.
Drawn draw(const LineFields& fields, double deltaT = 0) {
  Drawn result;
  result.record = canon::parseEclipseRecord(canonLine(fields));
  result.circumstances = computeCircumstances(result.record, deltaT);
  testing::ScriptedConsole screen("\n");
  drawEclipse(*screen.console, result.record, result.circumstances, deltaT);
  EXPECT_EQ(screen.terminal->pictures.size(), 1u);
  EXPECT_EQ(screen.terminal->abilityQueries, 1);
  if (!screen.terminal->pictures.empty()) result.description = screen.terminal->pictures.back();
  result.picture = graphics::rasterise(result.description, kPictureWidth, kPictureHeight);
  return result;
}

// Lit pixels of a colour whose distance from a pixel centre lies in a band.
std::vector<std::pair<int, int>> litInBand(const graphics::Raster& picture, int color, double cx,
                                           double cy, double from, double to) {
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      if (picture.pixel(x, y) != color) continue;
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (r >= from && r <= to) lit.emplace_back(x, y);
    }
  }
  return lit;
}

LineFields shallow(double gamma = 0.1) {
  LineFields fields = straightPass(gamma);
  fields.umbralMagnitude = " 0.3000";
  return fields;
}

TEST(Drawing, UmbraIsACircleOfOneUnitAroundTheShadowsCentre) {
  const Drawn d = draw(shallow());
  const double cx = (0 + 3.96) * 80, cy = 3 * 80.0;
  const int pathRow = row(0.1 / 0.7);
  double worst = 0;
  int count = 0;
  for (auto [x, y] : litInBand(d.picture, 7, cx, cy, 60, 100)) {
    if (std::abs(y - pathRow) <= 2) continue;  // where the Moon's path crosses
    worst = std::max(worst, std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - 80));
    ++count;
  }
  std::printf("umbra: %d pixels, worst distance from 80 pixels %.2f\n", count, worst);
  EXPECT_GT(count, 380);
  EXPECT_LE(worst, 1.0);
}

TEST(Drawing, PenumbraIs120SinglePointsEveryThreeDegrees) {
  const Drawn d = draw(shallow());
  const double cx = (0 + 3.96) * 80, cy = 3 * 80.0;
  const double radius = 1.25 / 0.7;  // penumbra / umbra at the maximum
  const int pathRow = row(0.1 / 0.7);
  int expectedInRing = 0;
  for (int step = 1; step <= 120; ++step) {
    const double a = 3.0 * step * std::atan(1.0) / 45;
    const int x = column(radius * std::cos(a)), y = row(radius * std::sin(a));
    EXPECT_EQ(d.picture.pixel(x, y), 7) << "point at " << 3 * step << " degrees";
    if (std::abs(y - pathRow) > 2) ++expectedInRing;
  }
  int inRing = 0;
  for (auto [x, y] : litInBand(d.picture, 7, cx, cy, radius * 80 - 3, radius * 80 + 3)) {
    if (std::abs(y - pathRow) > 2) ++inRing;
  }
  std::printf("penumbra ring: %d lit pixels for %d points off the path\n", inRing, expectedInRing);
  EXPECT_EQ(inRing, expectedInRing);
}

TEST(Drawing, EclipticSlopesWithTheSunsLongitude) {
  // tan(obliquity) cos(longitude): near the March equinox the Sun's longitude
  // is 0, near the June solstice 90, near the September equinox 180.
  struct Case {
    double julianDay;
    double slope;
    const char* when;
  };
  const Case cases[] = {
      {2451623.82, 0.43356, "2000 Mar 20 07:35 UT"},
      {2451716.57, 0.0, "2000 Jun 21 01:48 UT"},
      {2451810.24, -0.43356, "2000 Sep 22 17:28 UT"},
      {2454340.94, -0.3921, "2007 Aug 28 10:37 UT, longitude 154.8"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(eclipticSlope(c.julianDay, 64), c.slope, 0.002) << c.when;
  }

  // In the picture: in August the dashes to the west (right) lie south (below).
  auto dashesRightAndAbove = [](const graphics::Raster& picture, bool above) {
    int count = 0;
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = column(0.3); x < kPictureWidth; ++x) {
        if (picture.pixel(x, y) == 8 && y != row(0) && (above ? y < row(0) : y > row(0))) ++count;
      }
    }
    return count;
  };
  const Drawn august = draw(shallow());
  EXPECT_EQ(dashesRightAndAbove(august.picture, true), 0);
  EXPECT_GT(dashesRightAndAbove(august.picture, false), 50);
  LineFields marchFields = shallow();
  marchFields.month = 3;
  marchFields.day = 21;
  const Drawn march = draw(marchFields);
  EXPECT_GT(dashesRightAndAbove(march.picture, true), 50);
  EXPECT_EQ(dashesRightAndAbove(march.picture, false), 0);
}

TEST(Drawing, ContactCirclesAppearFromUmbralMagnitude0_4001) {
  auto contactArcPixels = [](const char* magnitude) {
    LineFields fields = straightPass(0.1);
    fields.umbralMagnitude = magnitude;
    const Drawn d = draw(fields);
    // The north-west quarter of the Moon at the first contact: clear of the
    // umbra, the penumbra's points and the path.
    const double cx = (d.circumstances.firstContact.xAtInstant / 0.7 + 3.96) * 80;
    const double cy = (3 - d.circumstances.firstContact.yAtInstant / 0.7) * 80;
    const double radius = 0.25 / 0.7 * 80;
    int count = 0;
    for (auto [x, y] : litInBand(d.picture, 7, cx, cy, radius - 1.5, radius + 1.5)) {
      if (x + 0.5 > cx && y + 0.5 < cy - 3) ++count;
    }
    return count;
  };
  const int deep = contactArcPixels(" 0.4001");
  const int notDeep = contactArcPixels(" 0.4000");
  std::printf("arc of the first-contact Moon: %d pixels at 0.4001, %d at 0.4000\n", deep, notDeep);
  EXPECT_GT(deep, 25);
  EXPECT_EQ(notDeep, 0);
}

TEST(Drawing, PathIsLongerForADeepEclipseAndItsHeadPointsEast) {
  auto litAt = [](const Drawn& d, double x, double y) {
    return d.picture.pixel(column(x), row(y)) == 7;
  };
  LineFields deepFields = straightPass(0.1);
  deepFields.umbralMagnitude = " 1.4000";
  const Drawn deep = draw(deepFields);
  const Drawn notDeep = draw(shallow());
  const double y = 0.1 / 0.7;  // the path is horizontal: the Moon moves along -x
  // The arc tangent of y'/x' (0 / -0.55) is 0, so u = (1, 0): the tail's end
  // A = M + s1 u lies to the west and the head B = M - s2 u to the east.
  EXPECT_TRUE(litAt(deep, 2.78, y));
  EXPECT_FALSE(litAt(deep, 2.83, y));
  EXPECT_TRUE(litAt(deep, -2.88, y));
  EXPECT_TRUE(litAt(notDeep, 2.28, y));
  EXPECT_FALSE(litAt(notDeep, 2.33, y));
  EXPECT_FALSE(litAt(notDeep, -2.6, y));
  // The head at B = (-2.9, y): its wings reach 0.4 west of B, 0.15 off the path.
  EXPECT_TRUE(litAt(deep, -2.5, y + 0.15) || litAt(deep, -2.5, y + 0.14));
  EXPECT_TRUE(litAt(deep, -2.5, y - 0.15) || litAt(deep, -2.5, y - 0.14));
}

TEST(Drawing, MoonBeyondTheWindowIsClippedAtTheEdge) {
  LineFields fields = shallow();
  fields.kind = 4;
  fields.y = {2.0, 0, 0, 0};  // 2.86 units north: the Moon's circle passes the top edge
  const Drawn d = draw(fields);
  int top = 0;
  for (int x = 0; x < kPictureWidth; ++x) top += d.picture.pixel(x, 0) == 7 ? 1 : 0;
  EXPECT_GT(top, 0);
  EXPECT_EQ(d.picture.pixel(column(0), row(2.86 - 0.357)), 7);  // its lower edge is drawn
}

TEST(Drawing, LabelsNoticeAndTheWayBackToTheTextScreen) {
  LineFields fields = straightPass(0.1);
  fields.umbralMagnitude = " 1.4758";
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(fields));
  const EclipseCircumstances circumstances = computeCircumstances(record, 65);
  testing::ScriptedConsole screen("typed while drawn\n");
  screen.console->writeLine("the option menu");
  drawEclipse(*screen.console, record, circumstances, 65);
  const std::string all = screen.transcript();
  EXPECT_NE(all.find("the option menu\n"
                     "      After the drawing is completed, press the Enter key to continue\n"),
            std::string::npos);
  ASSERT_EQ(screen.terminal->pictures.size(), 1u);
  const auto labels = screen.terminal->pictures[0].labels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].row, 1);
  EXPECT_EQ(labels[0].column, 38);
  EXPECT_EQ(labels[0].text, "north");
  EXPECT_EQ(labels[0].color, 8);
  EXPECT_EQ(labels[1].row, 2);
  EXPECT_EQ(labels[1].column, 1);
  EXPECT_EQ(labels[1].text, " 2007 Aug 28");
  EXPECT_EQ(labels[1].color, 14);
  EXPECT_EQ(labels[2].row, 2);
  EXPECT_EQ(labels[2].column, 63);
  EXPECT_EQ(labels[2].text, "Magn. 1.4758");
  EXPECT_EQ(labels[2].color, 14);
  // Back on a cleared text screen in text mode; the answer typed in colour 0.
  EXPECT_EQ(screen.console->screen().mode, console::ScreenMode::Text);
  EXPECT_EQ(screen.row(1), "");
  EXPECT_EQ(screen.console->screen().cursorRow, 1);
  EXPECT_EQ(screen.console->screen().cursorColumn, 1);
}

TEST(Drawing, PenumbralLabelAndNegativeYear) {
  LineFields fields = straightPass(1.0);
  fields.kind = 3;
  fields.year = -1999;
  fields.month = 1;
  fields.day = 5;
  fields.penumbralMagnitude = "1.020";
  fields.umbralMagnitude = "-0.1000";
  const Drawn d = draw(fields);
  ASSERT_EQ(d.description.labels().size(), 3u);
  EXPECT_EQ(d.description.labels()[1].text, "-1999 Jan 5");
  EXPECT_EQ(d.description.labels()[2].text, "Magn. (1.020)");
}

TEST(Drawing, SameEclipseTwiceGivesTheSamePicture) {
  const Drawn first = draw(straightPass(0.3));
  const Drawn second = draw(straightPass(0.3));
  EXPECT_EQ(first.picture.pixels, second.picture.pixels);
}

// The canon's line of the total eclipse of 2007 Aug 28.
const char* const kAugust2007 =
    " 2007  8 28  1  2.453  1.4759 128  11  -0.2754297 -0.4973226 -1727    99 -0.0980835  "
    "0.2542582  1664   -67 1.267886  388"
    "5  -269 0.740128  3836  -269 0.270184  1041  -73 336.90509 0.54257 -0.000235  -9.85846  "
    "0.26930  0.000537 0.991589  0.000382 -266";

TEST(Drawing, EclipseOf2007August28IsWrittenToAPngToLookAt) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(kAugust2007);
  const EclipseCircumstances circumstances = computeCircumstances(record, 66);
  testing::ScriptedConsole screen("\n");
  drawEclipse(*screen.console, record, circumstances, 66);
  ASSERT_EQ(screen.terminal->pictures.size(), 1u);
  const graphics::Raster picture =
      graphics::rasterise(screen.terminal->pictures[0], kPictureWidth, kPictureHeight);
  const auto labels = screen.terminal->pictures[0].labels();
  const std::string path = std::string(UMBRARIUM_BINARY_DIR) + "/eclipse_2007_08_28.png";
  const std::string png = graphics::pngImage(picture);
  ASSERT_TRUE(testing::writeBytes(path, png));
  std::printf("drawing of 2007 Aug 28 written to %s\n", path.c_str());
  EXPECT_EQ(labels[1].text, " 2007 Aug 28");
  EXPECT_EQ(labels[2].text, "Magn. 1.4759");
  // The Moon passes south of the shadow's centre: at the maximum it lies a
  // little east (x < 0) and south (y < 0), and its circle is drawn there.
  EXPECT_LT(circumstances.xAtMax, 0);
  EXPECT_LT(circumstances.yAtMax, 0);
  const double unit = circumstances.umbraRadiusAtMax;
  const auto moon = litInBand(picture, 7, (circumstances.xAtMax / unit + 3.96) * 80,
                              (3 - circumstances.yAtMax / unit) * 80,
                              circumstances.moonRadiusAtMax / unit * 80 - 1.5,
                              circumstances.moonRadiusAtMax / unit * 80 + 1.5);
  EXPECT_GT(moon.size(), 150u);
  EXPECT_EQ(std::filesystem::file_size(path), png.size());
}

// The canon's line of an eclipse, by the date of its record.
std::string canonLineOf(const std::string& date) {
  std::ifstream canon(std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT", std::ios::binary);
  std::string line;
  while (std::getline(canon, line)) {
    if (line.rfind(date, 0) == 0) return line.substr(0, line.find_last_not_of("\r") + 1);
  }
  return "";
}

// The pictures to look at: a total eclipse, a penumbral one, and a deep one
// with three Moons, at the picture size of an 8 x 16 font's text area, at
// the reference size and at a dense screen's. Every label is drawn with the
// font made for its cell, and lines and points keep their pen's width.
TEST(Drawing, PicturesAtThreeSizesAreWrittenToPngFilesToLookAt) {
  struct Case {
    const char* date;  // of the canon line
    const char* name;
    const char* dateLabel;
    const char* magnitudeLabel;
  };
  const Case cases[] = {
      {" 2007  8 28", "2007_08_28", " 2007 Aug 28", "Magn. 1.4759"},
      {" 2009  2  9", "2009_02_09_penumbral", " 2009 Feb 9", "Magn. (0.900)"},
      {" 2972 10 14", "2972_10_13_deep", " 2972 Oct 13", "Magn. 0.4001"},
  };
  for (const Case& c : cases) {
    const std::string line = canonLineOf(c.date);
    ASSERT_FALSE(line.empty()) << c.date;
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    const graphics::Picture picture =
        eclipsePicture(record, computeCircumstances(record, deltaT), deltaT);
    const auto labels = picture.labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].text, c.dateLabel);
    EXPECT_EQ(labels[2].text, c.magnitudeLabel);
    for (auto [width, height] : {std::pair{512, 384}, std::pair{640, 480}, std::pair{1280, 960}}) {
      const graphics::Raster raster = graphics::rasterise(picture, width, height);
      const std::string path = std::string(UMBRARIUM_BINARY_DIR) + "/eclipse_" + c.name + "_" +
                               std::to_string(width) + "x" + std::to_string(height) + ".png";
      ASSERT_TRUE(testing::writeBytes(path, graphics::pngImage(raster)));
      std::printf("%s\n", path.c_str());
      // The axis is as wide as the pen: one pixel up to 640 x 480, two at
      // 1280 x 960, and the vertical axis crosses the middle row there.
      const int pen = graphics::penWidth(width, height);
      const int axisColumn = static_cast<int>(3.96 / 8 * width);
      int axisPixels = 0;
      for (int x = axisColumn - 3; x <= axisColumn + 3; ++x) {
        axisPixels += raster.pixel(x, height * 3 / 10) == 8 ? 1 : 0;
      }
      EXPECT_EQ(axisPixels, pen) << width;
    }
  }
}

}  // namespace
}  // namespace umbrarium::eclipse
