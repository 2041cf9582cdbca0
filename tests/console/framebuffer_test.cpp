#include "console/framebuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace umbrarium::console {
namespace {

int countColor(const Framebuffer& picture, int color) {
  int count = 0;
  for (auto value : picture.pixels()) count += value == color ? 1 : 0;
  return count;
}

// The drawing's window: eight units across 640 pixels, six up 480 pixels.
Framebuffer skyWindow() {
  Framebuffer picture;
  picture.setWorldWindow(-3.96, -3, 4.04, 3);
  return picture;
}

TEST(Framebuffer, StartsBlackAndMapsTheWorldWindowWithEqualScales) {
  Framebuffer picture = skyWindow();
  EXPECT_EQ(countColor(picture, 0), kPictureWidth * kPictureHeight);
  EXPECT_DOUBLE_EQ(picture.pixelX(-3.96), 0);
  EXPECT_DOUBLE_EQ(picture.pixelX(4.04), 640);
  EXPECT_DOUBLE_EQ(picture.pixelY(3), 0);
  EXPECT_DOUBLE_EQ(picture.pixelY(-3), 480);
  // 80 pixels per unit both ways, y growing upward.
  EXPECT_NEAR(picture.pixelX(1) - picture.pixelX(0), 80, 1e-9);
  EXPECT_NEAR(picture.pixelY(0) - picture.pixelY(1), 80, 1e-9);
}

TEST(Framebuffer, HorizontalVerticalAndSlantedLinesAreContinuous) {
  Framebuffer picture = skyWindow();
  picture.drawLine(-3.5, 0, 3.5, 0, 8);
  const int row = static_cast<int>(std::floor(picture.pixelY(0)));
  const int from = static_cast<int>(std::floor(picture.pixelX(-3.5)));
  const int to = static_cast<int>(std::floor(picture.pixelX(3.5)));
  for (int x = from; x <= to; ++x) ASSERT_EQ(picture.pixel(x, row), 8) << x;
  EXPECT_EQ(picture.pixel(from - 1, row), 0);
  EXPECT_EQ(picture.pixel(to + 1, row), 0);
  EXPECT_EQ(countColor(picture, 8), to - from + 1);

  Framebuffer slanted = skyWindow();
  slanted.drawLine(-1, -1, 1, 0.5, 13);  // the blink bit is not a colour: 13 + 16 would be 13 too
  // One lit pixel in every column between the ends, each next to the last.
  int lastY = -1;
  for (int x = static_cast<int>(slanted.pixelX(-1)); x <= static_cast<int>(slanted.pixelX(1));
       ++x) {
    int found = -1;
    for (int y = 0; y < kPictureHeight; ++y) {
      if (slanted.pixel(x, y) == 13) found = y;
    }
    ASSERT_GE(found, 0) << x;
    if (lastY >= 0) {
      EXPECT_LE(std::abs(found - lastY), 1);
    }
    lastY = found;
  }
}

TEST(Framebuffer, CircleHasItsRadiusInEveryDirection) {
  Framebuffer picture = skyWindow();
  picture.drawCircle(0, 0, 1, 7);
  const double cx = picture.pixelX(0), cy = picture.pixelY(0);
  double worst = 0;
  int lit = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      if (picture.pixel(x, y) != 7) continue;
      ++lit;
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      worst = std::max(worst, std::abs(r - 80));
    }
  }
  std::printf("circle of 80 pixels: %d pixels lit, worst radius error %.2f pixels\n", lit, worst);
  EXPECT_LT(worst, 1.0);
  // A closed outline: about 2 pi r pixels, and reached along both axes 80
  // pixels from the centre.
  EXPECT_GT(lit, 400);
  const int centreColumn = static_cast<int>(cx), centreRow = static_cast<int>(cy);
  auto firstLit = [&](int dx, int dy) {
    for (int step = 1; step < 200; ++step) {
      if (picture.pixel(centreColumn + step * dx, centreRow + step * dy) == 7) return step;
    }
    return -1;
  };
  for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    EXPECT_NEAR(firstLit(dx, dy), 80, 1) << dx << "," << dy;
  }
}

TEST(Framebuffer, PointsLightOnePixelAndAnythingOutsideIsClipped) {
  Framebuffer picture = skyWindow();
  picture.drawPoint(0, 0, 14);
  EXPECT_EQ(countColor(picture, 14), 1);
  EXPECT_EQ(picture.pixel(316, 240), 14);
  picture.drawPoint(5, 0, 14);   // beyond the right edge
  picture.drawPoint(0, -3, 14);  // exactly on the bottom edge: outside
  EXPECT_EQ(countColor(picture, 14), 1);

  // A circle that reaches beyond the right and top edges keeps its visible arc.
  Framebuffer clipped = skyWindow();
  clipped.drawCircle(3.9, 2.9, 0.5, 7);
  EXPECT_GT(countColor(clipped, 7), 40);
  bool touchesRight = false, touchesTop = false;
  for (int y = 0; y < kPictureHeight; ++y) touchesRight |= clipped.pixel(kPictureWidth - 1, y) == 7;
  for (int x = 0; x < kPictureWidth; ++x) touchesTop |= clipped.pixel(x, 0) == 7;
  EXPECT_TRUE(touchesRight);
  EXPECT_TRUE(touchesTop);
  // Lines and circles far away, or not numbers at all, draw nothing and do not fail.
  Framebuffer empty = skyWindow();
  empty.drawLine(1e9, 1e9, 2e9, -1e9, 7);
  empty.drawCircle(100, 100, 1, 7);
  empty.drawLine(std::nan(""), 0, 1, 1, 7);
  empty.drawCircle(0, 0, std::nan(""), 7);
  EXPECT_EQ(countColor(empty, 7), 0);
  // A line from far outside through the screen is drawn where it crosses.
  Framebuffer crossing = skyWindow();
  crossing.drawLine(-1e6, 0, 1e6, 0, 7);
  EXPECT_EQ(countColor(crossing, 7), kPictureWidth);
}

TEST(Framebuffer, TextGoesIntoEightBySixteenCellsAndIsKeptAsALabel) {
  Framebuffer picture;
  picture.drawText(2, 63, "Magn. 1.4758", 14 + 16);
  ASSERT_EQ(picture.labels().size(), 1u);
  EXPECT_EQ(picture.labels()[0].row, 2);
  EXPECT_EQ(picture.labels()[0].column, 63);
  EXPECT_EQ(picture.labels()[0].color, 14);
  // All lit pixels lie in the cells of row 2, columns 63 to 74.
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      if (picture.pixel(x, y) == 0) continue;
      EXPECT_EQ(picture.pixel(x, y), 14);
      EXPECT_TRUE(y >= 16 && y < 32 && x >= 62 * 8 && x < 74 * 8) << x << "," << y;
    }
  }
  // The "M" in the first cell: its two outer strokes run down the cell.
  EXPECT_EQ(picture.pixel(62 * 8 + 1, 16 + 5), 14);
  EXPECT_EQ(picture.pixel(62 * 8 + 5, 16 + 5), 14);
  // Text that passes column 80 is cut off there.
  Framebuffer cut;
  cut.drawText(1, 78, "north", 8);
  EXPECT_EQ(cut.labels()[0].text, "nor");
  picture.clear();
  EXPECT_TRUE(picture.labels().empty());
  EXPECT_EQ(countColor(picture, 0), kPictureWidth * kPictureHeight);
}

TEST(Framebuffer, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<std::array<std::uint8_t, kGlyphHeight>> seen;
  for (int code = 33; code < 127; ++code) {
    const auto rows = glyphRows(static_cast<char>(code));
    int lit = 0;
    for (auto row : rows) lit += __builtin_popcount(row);
    EXPECT_GT(lit, 0) << static_cast<char>(code);
    // The glyph leaves a blank border so neighbouring characters stay apart.
    EXPECT_EQ(rows[0], 0) << static_cast<char>(code);
    for (auto row : rows) EXPECT_EQ(row & 0x81, 0) << static_cast<char>(code);
    EXPECT_TRUE(seen.insert(rows).second) << "same glyph twice: " << static_cast<char>(code);
  }
  for (auto row : glyphRows(' ')) EXPECT_EQ(row, 0);
}

}  // namespace
}  // namespace umbrarium::console
