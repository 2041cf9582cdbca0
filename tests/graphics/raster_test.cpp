#include "graphics/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "graphics/fonts.h"
#include "graphics/grid_drawing.h"

namespace umbrarium::graphics {
namespace {

constexpr int kPictureWidth = kReferenceWidth, kPictureHeight = kReferenceHeight;

// A picture description drawn on the reference screen, 640 x 480.
struct Framebuffer {
  Picture description;
  void drawLine(double x1, double y1, double x2, double y2, int color) {
    description.drawLine(x1, y1, x2, y2, color);
    drawn.reset();
  }
  void drawPoint(double x, double y, int color) {
    description.drawPoint(x, y, color);
    drawn.reset();
  }
  void drawCircle(double x, double y, double radius, int color) {
    description.drawCircle(x, y, radius, color);
    drawn.reset();
  }
  void drawText(int row, int column, std::string_view text, int color) {
    description.drawText(row, column, text, color);
    drawn.reset();
  }
  const Raster& raster() const {
    if (!drawn) drawn = rasterise(description, kPictureWidth, kPictureHeight);
    return *drawn;
  }
  int pixel(int x, int y) const { return raster().pixel(x, y); }
  std::vector<Label> labels() const { return description.labels(); }
  double pixelX(double x) const { return grid().x(x); }
  double pixelY(double y) const { return grid().y(y); }
  detail::Grid grid() const { return {kPictureWidth, kPictureHeight, description.window()}; }
  mutable std::optional<Raster> drawn;
};

int countColor(const Raster& raster, int color) {
  int count = 0;
  for (auto value : raster.pixels) count += value == color ? 1 : 0;
  return count;
}
int countColor(const Framebuffer& picture, int color) {
  return countColor(picture.raster(), color);
}

// The drawing's window: eight units across 640 pixels, six up 480 pixels.
Framebuffer skyWindow() {
  Framebuffer picture;
  picture.description.setWorldWindow(-3.96, -3, 4.04, 3);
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

// Coordinates far beyond the range of int (a crafted canon line can give
// them) are clamped before they become pixels: what crosses the picture is
// still drawn.
TEST(Framebuffer, CoordinatesBeyondTheRangeOfIntStillDrawWhatCrossesThePicture) {
  // A circle so large that only its edge crosses the picture, 3 units right
  // of the centre: a vertical line of pixels from top to bottom.
  Framebuffer edge = skyWindow();
  edge.drawCircle(-1e12, 0, 1e12 + 3, 7);
  const int column = static_cast<int>(edge.pixelX(3));
  int rowsLit = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = column - 1; x <= column + 1; ++x) {
      if (edge.pixel(x, y) == 7) {
        ++rowsLit;
        break;
      }
    }
  }
  EXPECT_EQ(rowsLit, kPictureHeight);
  // A line between ends near the largest doubles, across the middle.
  Framebuffer across = skyWindow();
  across.drawLine(-1.5e306, 0, 1.5e306, 0, 7);
  EXPECT_EQ(countColor(across, 7), kPictureWidth);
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
  for (int y = 16 + 3; y < 16 + 12; ++y) {
    EXPECT_EQ(picture.pixel(62 * 8, y), 14) << y;
    EXPECT_EQ(picture.pixel(62 * 8 + 6, y), 14) << y;
  }
  // Text that passes column 80 is cut off there; text outside the grid is
  // left out.
  Framebuffer cut;
  cut.drawText(1, 78, "north", 8);
  cut.drawText(31, 1, "below", 8);
  cut.drawText(1, 81, "beyond", 8);
  ASSERT_EQ(cut.labels().size(), 1u);
  EXPECT_EQ(cut.labels()[0].text, "nor");
}

// The 8 x 16 font of the reference screen: every printable character has a
// glyph of its own, and every glyph leaves its top row and its right column
// blank (all but the grave accent, which reaches the top), so that
// neighbouring characters and rows stay apart;
// "g", "y" and "p" reach below the line that "a" and "x" stand on.
TEST(Framebuffer, EveryPrintableCharacterHasItsOwnGlyph) {
  const Font font = fontForCell(8, 16);
  ASSERT_EQ(font.width(), 8);
  ASSERT_EQ(font.height(), 16);
  std::set<std::vector<bool>> seen;
  for (int code = 33; code < 127; ++code) {
    std::vector<bool> glyph;
    int lit = 0;
    for (int y = 0; y < font.height(); ++y) {
      for (int x = 0; x < font.width(); ++x) {
        glyph.push_back(font.lit(static_cast<char>(code), x, y));
        lit += glyph.back() ? 1 : 0;
      }
    }
    EXPECT_GT(lit, 0) << static_cast<char>(code);
    EXPECT_TRUE(seen.insert(glyph).second) << "same glyph twice: " << static_cast<char>(code);
  }
  for (int code = 32; code < 127; ++code) {
    for (int x = 0; x < font.width() && code != '`'; ++x) {
      EXPECT_FALSE(font.lit(static_cast<char>(code), x, 0)) << static_cast<char>(code);
    }
    for (int y = 0; y < font.height(); ++y) {
      EXPECT_FALSE(font.lit(static_cast<char>(code), font.width() - 1, y))
          << static_cast<char>(code);
    }
  }
  const auto lowestRow = [&](char character) {
    int lowest = -1;
    for (int y = 0; y < font.height(); ++y) {
      for (int x = 0; x < font.width(); ++x) lowest = font.lit(character, x, y) ? y : lowest;
    }
    return lowest;
  };
  for (char descender : {'g', 'y', 'p', 'q', 'j'}) {
    EXPECT_GT(lowestRow(descender), lowestRow('a') + 1) << descender;
  }
  EXPECT_EQ(lowestRow('a'), lowestRow('x'));
  for (int y = 0; y < font.height(); ++y) {
    for (int x = 0; x < font.width(); ++x) EXPECT_FALSE(font.lit(' ', x, y));
  }
}

}  // namespace
}  // namespace umbrarium::graphics
