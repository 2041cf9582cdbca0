#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/cells.h"
#include "graphics/detect.h"
#include "graphics/kitty.h"
#include "graphics/output.h"
#include "graphics/palette.h"
#include "graphics/raster.h"
#include "graphics/sixel.h"
#include "support/image_decoders.h"

namespace umbrarium::graphics {
namespace {

using testing::DecodedKitty;
using testing::DecodedSixel;
using testing::decodeKitty;
using testing::decodeSixel;

Picture samplePicture() {
  Picture picture;
  picture.setWorldWindow(-3.96, -3, 4.04, 3);
  picture.drawLine(-3.5, 0, 3.5, 0, 8, kGuides);
  picture.drawCircle(0, 0, 1, 7, kOutlines);
  picture.drawCircle(-2.5, 1.5, 0.4, 12, kBodies);
  for (int step = 1; step <= 120; ++step) {
    const double angle = 3.0 * step * std::atan(1.0) / 45;
    picture.drawPoint(1.8 * std::cos(angle), 1.8 * std::sin(angle), 7, kOutlines);
  }
  picture.drawText(2, 63, "Magn. 1.4758", 14);
  picture.drawText(1, 38, "north", 8);
  return picture;
}

// One round trip per encoder, at the reference size and at another size:
// the decoded image holds the rasteriser's pixels at that size, one for one.
TEST(SixelImage, DecodesBackToTheRasterisersPixelsAndPalette) {
  const Picture picture = samplePicture();
  for (auto [width, height] : {std::pair{640, 480}, std::pair{512, 384}}) {
    const Raster raster = rasterise(picture, width, height);
    const std::string sixel = sixelImage(raster);
    std::printf("Sixel image of the sample picture at %dx%d: %zu bytes\n", width, height,
                sixel.size());
    const DecodedSixel image = decodeSixel(sixel);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    int differences = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int drawn = image.registers[static_cast<std::size_t>(y) * width + x];
        if (drawn != raster.pixel(x, y)) ++differences;
      }
    }
    EXPECT_EQ(differences, 0) << width << "x" << height;
    // Registers in percent: light grey 170 is 67 %, yellow is 100 100 33.
    EXPECT_EQ(image.colors[7].red, 67);
    EXPECT_EQ(image.colors[14].red, 100);
    EXPECT_EQ(image.colors[14].blue, 33);
    EXPECT_EQ(image.colors[0].green, 0);
  }
}

TEST(KittyImage, DecodesBackToTheRasterisersPixelsInChunksThatKeepTheCursor) {
  const Picture picture = samplePicture();
  for (auto [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
    const Raster raster = rasterise(picture, width, height);
    const std::string kitty = kittyImage(raster, 7);
    const DecodedKitty image = decodeKitty(kitty);
    std::printf("Kitty image at %dx%d: %zu bytes in %d chunks\n", width, height, kitty.size(),
                image.chunks);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_GT(image.chunks, 1);
    EXPECT_TRUE(image.chunksWellFormed);
    for (const char* key : {"a=T", "f=24", "o=z", "i=7", "C=1", "q=2", "m=1"}) {
      EXPECT_NE(("," + image.keys + ",").find(std::string(",") + key + ","), std::string::npos)
          << key << " in " << image.keys;
    }
    int differences = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb& want = kPalette[static_cast<std::size_t>(raster.pixel(x, y))];
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        if (image.rgb[at] != want.red || image.rgb[at + 1] != want.green ||
            image.rgb[at + 2] != want.blue) {
          ++differences;
        }
      }
    }
    EXPECT_EQ(differences, 0) << width << "x" << height;
  }
  EXPECT_EQ(kittyImageRemoval(7), "\x1b_Ga=d,d=I,i=7,q=2\x1b\\");
  EXPECT_EQ(base64("M"), "TQ==");
  EXPECT_EQ(base64("Ma"), "TWE=");
  EXPECT_EQ(base64("Man"), "TWFu");
}

// The picture's size for a text area: its first 80 columns and 24 rows at
// 4:3 within the caps, and a Sixel picture never larger than the largest
// image the terminal says it shows (xterm shows nothing for one larger);
// other formats, and a terminal that does not tell, ignore that limit.
TEST(PictureSize, FitsTheFirst80ColumnsAnd24RowsKeepingFourToThreeWithinTheCaps) {
  struct Case {
    int areaWidth, areaHeight, columns, rows, width, height;
    PictureFormat format = PictureFormat::Cells;
    int maxWidth = 0, maxHeight = 0;  // the terminal's largest Sixel image
  };
  const Case cases[] = {
      {0, 0, 80, 25, 640, 480},          // not told: the reference size
      {640, 400, 80, 25, 512, 384},      // 8 x 16 cells
      {720, 400, 80, 25, 512, 384},      // 9 x 16 cells
      {1280, 800, 80, 25, 1024, 768},    // 16 x 32 cells
      {2560, 1600, 80, 25, 2048, 1536},  // a dense screen
      {1000, 625, 80, 25, 800, 600},
      {480, 1000, 80, 25, 480, 360},
      {640, 325, 80, 25, 416, 312},
      {1600, 1000, 100, 50, 640, 480},  // a larger window: its first 80 x 24 cells
      // Past the caps (4096 across, 16 megapixels): drawn at the cap.
      {5120, 3200, 80, 25, 4096, 3072},        // just past the width
      {20000, 12500, 80, 25, 4096, 3072},      // 250 megapixels claimed
      {1000000, 1000000, 80, 25, 4096, 3072},  // a hostile reply
      {65535, 65535, 80, 25, 4096, 3072},      // the terminal driver's largest
      {1000000, 3000, 80, 25, 3840, 2880},     // very wide: the height decides
      // The largest Sixel image the terminal shows.
      {1364, 829, 80, 25, 1000, 750, PictureFormat::Sixel, 1000, 825},  // xterm at font size 20
      {1364, 829, 80, 25, 1060, 795, PictureFormat::Sixel, 0, 0},  // not told
      {1364, 829, 80, 25, 1060, 795, PictureFormat::Kitty, 1000, 825},  // not a Sixel picture
      {640, 400, 80, 25, 512, 384, PictureFormat::Sixel, 1000, 825},  // already within
      {1364, 829, 80, 25, 800, 600, PictureFormat::Sixel, 1000, 600},  // the height binds
      {1364, 829, 80, 25, 1000, 750, PictureFormat::Sixel, 1003, 1000},  // a multiple of 4 across
      {0, 0, 80, 25, 400, 300, PictureFormat::Sixel, 600, 300},  // no text area size
      {20000, 12500, 80, 25, 4096, 3072, PictureFormat::Sixel, 5000, 5000},  // the caps still hold
  };
  for (const Case& c : cases) {
    PictureTarget target;
    target.format = c.format;
    target.areaWidth = c.areaWidth;
    target.areaHeight = c.areaHeight;
    target.windowColumns = c.columns;
    target.windowRows = c.rows;
    target.sixelMaxWidth = c.maxWidth;
    target.sixelMaxHeight = c.maxHeight;
    const PixelSize size = picturePixelSize(target);
    EXPECT_EQ(size.width, c.width) << c.areaWidth << " x " << c.areaHeight << ", " << c.maxWidth;
    EXPECT_EQ(size.height, c.height) << c.areaWidth << " x " << c.areaHeight << ", " << c.maxWidth;
  }
}

// Replies as terminals give them, alone, together, mixed with typed keys,
// and cut between two reads.
TEST(TerminalReplies, AreTakenOutOfTheInputAndTellWhatTheTerminalShows) {
  struct Case {
    const char* name;
    std::string input;
    bool kitty, sixel, complete;
    int width, height;
    std::string keysLeft;
    std::size_t pending;
    int maxWidth = 0, maxHeight = 0;  // the largest Sixel image
  };
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;800;1280t\x1b[?62;c", true, false, true, 1280, 800, "",
       0},
      {"sixel xterm", "\x1b[4;400;640t\x1b[?63;1;2;4;6;9;15;22c", false, true, true, 640, 400, "",
       0},
      {"plain terminal", "\x1b[?1;2c", false, false, true, 0, 0, "", 0},
      {"class 4 alone is not Sixel", "\x1b[?4;6c", false, false, true, 0, 0, "", 0},
      {"attribute 14 is not 4", "\x1b[?62;14c", false, false, true, 0, 0, "", 0},
      {"kitty error reply", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?62c", false, false, true, 0, 0,
       "", 0},
      {"keys around the replies", "3\r\x1b[?62;4c\x1b[Dx", false, true, true, 0, 0, "3\r\x1b[Dx",
       0},
      {"cut after the attributes' start", "y\x1b[?62;", false, false, false, 0, 0, "y\x1b[?62;", 6},
      {"cut in the Kitty reply", "\x1b_Gi=31;O", false, false, false, 0, 0, "\x1b_Gi=31;O", 9},
      {"nothing yet", "", false, false, false, 0, 0, "", 0},
      {"a bad size is no size", "\x1b[4;;t\x1b[?62c", false, false, true, 0, 0, "", 0},
      // The largest Sixel image (XTSMGRAPHICS), as xterm at font size 20
      // answers it, amid keys, cut off, and failed.
      {"xterm's largest Sixel image",
       "\x1b[4;829;1364t\x1b[?2;0;1000;825S\x1b[?63;1;2;4;6;9;15;22c", false, true, true, 1364, 829,
       "", 0, 1000, 825},
      {"largest image amid keys", "a\x1b[?2;0;1000;825Sb\r", false, false, false, 0, 0, "ab\r", 0,
       1000, 825},
      {"cut in the largest image", "\x1b[?2;0;10", false, false, false, 0, 0, "\x1b[?2;0;10", 9},
      {"failed: no largest image", "\x1b[?2;3;0S\x1b[?62;4c", false, true, true, 0, 0, "", 0},
      {"item error: no largest image", "\x1b[?2;1;0;0S", false, false, false, 0, 0, "", 0},
      {"shift F4 stays a key", "\x1b[1;2S", false, false, false, 0, 0, "\x1b[1;2S", 0},
  };
  for (const Case& c : cases) {
    TerminalReplies replies;
    std::string input = c.input;
    const std::size_t pending = takeReplies(input, replies);
    EXPECT_EQ(replies.kittyGraphics, c.kitty) << c.name;
    EXPECT_EQ(replies.sixel, c.sixel) << c.name;
    EXPECT_EQ(replies.complete, c.complete) << c.name;
    EXPECT_EQ(replies.areaWidth, c.width) << c.name;
    EXPECT_EQ(replies.areaHeight, c.height) << c.name;
    EXPECT_EQ(input, c.keysLeft) << c.name;
    EXPECT_EQ(pending, c.pending) << c.name;
    EXPECT_EQ(replies.sixelMaxWidth, c.maxWidth) << c.name;
    EXPECT_EQ(replies.sixelMaxHeight, c.maxHeight) << c.name;
  }
  // A reply cut between two reads is read whole once the rest arrives.
  TerminalReplies replies;
  std::string input = "\x1b[?62;";
  takeReplies(input, replies);
  input += "4;22c\r";
  EXPECT_EQ(takeReplies(input, replies), 0u);
  EXPECT_TRUE(replies.sixel);
  EXPECT_EQ(input, "\r");
  // So is the largest Sixel image, wherever it is cut.
  const std::string limit = "\x1b[?2;0;1000;825S";
  for (std::size_t cut = 1; cut < limit.size(); ++cut) {
    TerminalReplies cutReplies;
    std::string read = "x" + limit.substr(0, cut);
    takeReplies(read, cutReplies);
    read += limit.substr(cut) + "y";
    EXPECT_EQ(takeReplies(read, cutReplies), 0u) << cut;
    EXPECT_EQ(read, "xy") << cut;
    EXPECT_EQ(cutReplies.sixelMaxWidth, 1000) << cut;
    EXPECT_EQ(cutReplies.sixelMaxHeight, 825) << cut;
  }
  // The choice: Kitty where offered, else Sixel, else cells: braille, or
  // strokes where the font has no braille patterns.
  EXPECT_EQ(chooseFormat(TerminalReplies{true, true, 0, 0, true}), PictureFormat::Kitty);
  EXPECT_EQ(chooseFormat(TerminalReplies{false, true, 0, 0, true}), PictureFormat::Sixel);
  EXPECT_EQ(chooseFormat(TerminalReplies{false, false, 0, 0, true}), PictureFormat::Cells);
  EXPECT_EQ(chooseFormat(TerminalReplies{false, false, 0, 0, true}, false), PictureFormat::Strokes);
  EXPECT_EQ(chooseFormat(TerminalReplies{false, true, 0, 0, true}, false), PictureFormat::Sixel);
}

// Lit braille dots of a colour, in dot coordinates of the whole grid.
std::vector<std::pair<int, int>> litDots(const CellPicture& cells, int color) {
  static constexpr int kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  std::vector<std::pair<int, int>> dots;
  for (int row = 1; row <= cells.rows; ++row) {
    for (int column = 1; column <= cells.columns; ++column) {
      const PictureCell& cell = cells.at(row, column);
      if (cell.character < 0x2800 || cell.character > 0x28FF || cell.color != color) continue;
      const int bits = static_cast<int>(cell.character - 0x2800);
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          if (bits & kBit[dy][dx]) dots.emplace_back((column - 1) * 2 + dx, (row - 1) * 4 + dy);
        }
      }
    }
  }
  return dots;
}

TEST(BraillePicture, CirclesStayRoundAndTextsStayReadable) {
  const Picture picture = samplePicture();
  const CellPicture cells = braillePicture(picture, 80, 24);
  ASSERT_EQ(cells.columns, 80);
  ASSERT_EQ(cells.rows, 24);
  // The texts as characters: "north" above the centre, the magnitude on row 2.
  std::string row1, row2;
  for (int column = 1; column <= 80; ++column) {
    const char32_t a = cells.at(1, column).character, b = cells.at(2, column).character;
    row1 += a < 128 ? static_cast<char>(a) : '*';
    row2 += b < 128 ? static_cast<char>(b) : '*';
  }
  const std::size_t north = row1.find("north");
  ASSERT_NE(north, std::string::npos) << row1;
  EXPECT_EQ(cells.at(1, static_cast<int>(north) + 1).color, 8);
  const std::size_t magnitude = row2.find("Magn. 1.4758");
  ASSERT_NE(magnitude, std::string::npos) << row2;
  EXPECT_EQ(cells.at(2, static_cast<int>(magnitude) + 1).color, 14);
  EXPECT_GT(magnitude, north);

  // The umbra (light grey, drawn on the dots around the centre (63.36, 48)
  // of the 128 x 96 dots centred in 160, 16 dots to the unit): its extent
  // in dots is the same across and up.
  const auto fromCentre = [](int x, int y) {
    return std::hypot(x - 16 + 0.5 - 63.36, y + 0.5 - 48);
  };
  int leftDot = 1000, rightDot = -1, topDot = 1000, bottomDot = -1;
  for (auto [x, y] : litDots(cells, 7)) {
    if (fromCentre(x, y) > 20) continue;
    leftDot = std::min(leftDot, x);
    rightDot = std::max(rightDot, x);
    topDot = std::min(topDot, y);
    bottomDot = std::max(bottomDot, y);
  }
  const int across = rightDot - leftDot + 1, up = bottomDot - topDot + 1;
  std::printf("umbra in braille dots: %d across, %d up (square dots on 1:2 cells)\n", across, up);
  EXPECT_GE(across, 32);
  EXPECT_LE(across, 34);
  EXPECT_LE(std::abs(across - up), 1);
  // The penumbra's 120 points, 1.8 units (29 dots) out: separate dots, none
  // touching another.
  std::vector<std::pair<int, int>> ring;
  for (auto [x, y] : litDots(cells, 7)) {
    const double r = fromCentre(x, y);
    if (r > 27 && r < 31 && std::abs(y - 48) > 2) ring.emplace_back(x, y);
  }
  int touching = 0;
  for (auto [x, y] : ring) {
    for (auto [u, v] : ring) touching += (std::abs(x - u) <= 1 && std::abs(y - v) <= 1) ? 1 : 0;
  }
  std::printf("penumbra in braille: %zu separate dots\n", ring.size());
  EXPECT_EQ(touching, static_cast<int>(ring.size()));  // each touches only itself
  EXPECT_GT(ring.size(), 40u);

  // The red Moon keeps its colour in every cell it shares with the axis or
  // the umbra: bodies before outlines before guides.
  int red = 0;
  for (const PictureCell& cell : cells.cells) red += cell.color == 12 && cell.character >= 0x2800;
  EXPECT_GT(red, 10);
  Picture crossing;
  crossing.setWorldWindow(-3.96, -3, 4.04, 3);
  crossing.drawCircle(0, 0, 1, 12, kBodies);
  crossing.drawLine(-3.5, 0, 3.5, 0, 8, kGuides);  // drawn later, still under the Moon
  const CellPicture crossed = braillePicture(crossing, 80, 24);
  EXPECT_EQ(crossed.at(13, 32).color, 12);  // dots 46 and 47 of the picture: axis and Moon
  EXPECT_EQ(crossed.at(13, 12).color, 8);   // the axis alone
}

// The picture in ASCII strokes for the Linux console: one dot per cell on
// 64 x 24 cells, each stroke along its line or circle.
TEST(StrokePicture, DrawsLinesCirclesAndPointsInAsciiAndKeepsTheLabels) {
  const CellPicture cells = strokePicture(samplePicture(), 80, 24);
  ASSERT_EQ(cells.columns, 80);
  ASSERT_EQ(cells.rows, 24);
  std::string all;
  for (const PictureCell& cell : cells.cells) {
    ASSERT_LT(cell.character, 128u);
    all += static_cast<char>(cell.character);
  }
  const auto row = [&](int r) { return all.substr(static_cast<std::size_t>(r - 1) * 80, 80); };
  EXPECT_NE(row(1).find("north"), std::string::npos);
  EXPECT_NE(row(2).find("Magn. 1.4758"), std::string::npos);
  // The axis on row 13 (y = 0 is 12 rows down), from x = -3.5 to 3.5: 56
  // cells from column 9 + 4, some of them crossed by the circles.
  EXPECT_GE(std::count(all.begin() + 12 * 80, all.begin() + 13 * 80, '-'), 50);
  // The umbra: '-' at its top, '|' at its west end just above the axis,
  // and diagonals between.
  const int centre = 8 + static_cast<int>(3.96 * 8);         // 0-based column of x = 0
  EXPECT_EQ(row(9)[static_cast<std::size_t>(centre)], '-');  // top: y = 1 is 4 rows up
  EXPECT_EQ(row(12)[static_cast<std::size_t>(centre - 8)], '|');
  EXPECT_NE(all.find('/'), std::string::npos);
  EXPECT_NE(all.find('\\'), std::string::npos);
  // The penumbra's points, separate.
  EXPECT_GT(std::count(all.begin(), all.end(), '.'), 12);
  EXPECT_EQ(all.find(".."), std::string::npos);
  EXPECT_EQ(cells.at(9, centre + 1).color, 7);
}

TEST(BraillePicture, TerminalTextPositionsEveryRowAndUsesUtf8AndSgrColours) {
  Picture picture;
  picture.drawText(1, 1, "AB", 12);
  picture.shade([](double x, double) { return x < 100 ? 1 : 0; });
  const CellPicture cells = braillePicture(picture, 80, 24);
  const std::string text = cellPictureText(cells, 1);
  EXPECT_NE(text.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(text.find("\x1b[24;1H"), std::string::npos);
  EXPECT_EQ(text.find("\x1b[25;1H"), std::string::npos);
  EXPECT_NE(text.find("\x1b[91mAB"), std::string::npos);  // light red
  // The shade (blue on the left of the reference screen's pixel grid) gives
  // the cells there their background, and black after it.
  EXPECT_EQ(cells.at(5, 9).background, 1);
  EXPECT_EQ(cells.at(5, 30).background, 0);
  EXPECT_NE(text.find("\x1b[44m"), std::string::npos);
  EXPECT_NE(text.find("\x1b[40m"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "\x1b[0m");
  EXPECT_EQ(utf8(U'\u28FF'), "\xE2\xA3\xBF");
  EXPECT_EQ(utf8(U'\u2502'), "\xE2\x94\x82");
  EXPECT_EQ(utf8(U'A'), "A");
}

}  // namespace
}  // namespace umbrarium::graphics
