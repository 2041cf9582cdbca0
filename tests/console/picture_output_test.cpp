/*
 * Checks both picture outputs drawn from one Framebuffer. The Sixel image is read back with a
 * small decoder and compared pixel by pixel and register by register. Its size is checked against
 * a text area, and Sixel support is read from terminal replies. The Braille cell picture is
 * checked for readable texts, round circles and the escape codes that place and colour it.
 */
#include "console/picture_output.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/framebuffer.h"

namespace umbrarium::console {
namespace {

// A small Sixel reader for the forms the encoder uses: colour registers set
// with "#n;2;r;g;b", selected with "#n", runs "!count", "$" and "-".
struct DecodedSixel {
  int width = 0, height = 0;
  // Row-major with width entries per row, so a pixel's index is y * width + x.
  std::vector<int> registers;  // per pixel, -1 where nothing was drawn
  std::array<Rgb, 256> colors{};
};

// Expects the data to start with ESC P and end with ESC \, which the main loop stops short of.
DecodedSixel decodeSixel(const std::string& data) {
  DecodedSixel image;
  const std::size_t start = data.find('q');
  EXPECT_EQ(data.rfind("\x1bP", 0), 0u);
  EXPECT_EQ(data.substr(data.size() - 2), "\x1b\\");
  std::size_t i = start + 1;
  auto number = [&]() {
    int value = 0;
    while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i])))
      value = value * 10 + (data[i++] - '0');
    return value;
  };
  // Raster attributes: the two aspect numbers are skipped, and the last two give the width and
  // height.
  if (data[i] == '"') {
    ++i;
    number();
    ++i;
    number();
    ++i;
    image.width = number();
    ++i;
    image.height = number();
  }
  image.registers.assign(static_cast<std::size_t>(image.width) * image.height, -1);
  int x = 0, band = 0, color = 0;
  while (i < data.size() - 2) {
    const char c = data[i];
    if (c == '#') {
      ++i;
      color = number();
      // In a colour definition, the colour-space number after the register is skipped, and r, g
      // and b are kept as given, in percent.
      if (data[i] == ';') {
        ++i;
        number();
        ++i;
        const int r = number();
        ++i;
        const int g = number();
        ++i;
        const int b = number();
        image.colors[static_cast<std::size_t>(color)] =
            Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b)};
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      band += 6;
      ++i;
    } else {
      int count = 1;
      if (c == '!') {
        ++i;
        count = number();
      }
      // Each data byte less 63 holds six bits, and bit k lights pixel row band + k. Pixels past
      // the width or height are dropped.
      const int bits = data[i++] - 63;
      EXPECT_TRUE(bits >= 0 && bits < 64);
      for (int k = 0; k < count; ++k, ++x) {
        for (int row = 0; row < 6; ++row) {
          if ((bits & (1 << row)) && x < image.width && band + row < image.height) {
            image.registers[static_cast<std::size_t>(band + row) * image.width + x] = color;
          }
        }
      }
    }
  }
  return image;
}

// The world window is 8 units wide and 6 high, so 640 x 480 pixels give 80 pixels per unit both
// ways and circles stay round. The axis spans 7 units, 560 pixels.
Framebuffer samplePicture() {
  Framebuffer picture;
  picture.setWorldWindow(-3.96, -3, 4.04, 3);
  picture.drawLine(-3.5, 0, 3.5, 0, 8);
  picture.drawCircle(0, 0, 1, 7);
  picture.drawCircle(-2.5, 1.5, 0.4, 12);
  picture.drawText(2, 63, "Magn. 1.4758", 14);
  picture.drawText(1, 38, "north", 8);
  return picture;
}

TEST(SixelImage, DecodesBackToTheSamePixelsAndPalette) {
  const Framebuffer picture = samplePicture();
  const std::string sixel = sixelImage(picture);
  std::printf("Sixel image of the sample picture: %zu bytes\n", sixel.size());
  const DecodedSixel image = decodeSixel(sixel);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  int differences = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int drawn = image.registers[static_cast<std::size_t>(y) * 640 + x];
      // Any pixel whose decoded register differs from the framebuffer's colour index at that spot
      // counts.
      if (drawn != picture.pixel(x, y)) ++differences;
    }
  }
  EXPECT_EQ(differences, 0);
  // Registers in percent: light grey 170 is 67 %, yellow is 100 100 33.
  EXPECT_EQ(image.colors[7].red, 67);
  EXPECT_EQ(image.colors[14].red, 100);
  EXPECT_EQ(image.colors[14].blue, 33);
  EXPECT_EQ(image.colors[0].green, 0);
}

TEST(SixelImage, SmallerImageKeepsThinLinesAndFitsTheTextArea) {
  Framebuffer picture;
  picture.setWorldWindow(-3.96, -3, 4.04, 3);
  picture.drawLine(-3.5, 0, 3.5, 0, 8);  // one pixel high
  picture.drawLine(0, -2.5, 0, 2.5, 8);  // one pixel wide
  const DecodedSixel image = decodeSixel(sixelImage(picture, 512, 384));
  ASSERT_EQ(image.width, 512);
  ASSERT_EQ(image.height, 384);
  // Every column of the axis' span and every row of the other keep a lit pixel.
  int columnsLit = 0, rowsLit = 0;
  for (int x = 0; x < 512; ++x) {
    for (int y = 0; y < 384; ++y) {
      if (image.registers[static_cast<std::size_t>(y) * 512 + x] == 8) {
        ++columnsLit;
        break;
      }
    }
  }
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 512; ++x) {
      if (image.registers[static_cast<std::size_t>(y) * 512 + x] == 8) {
        ++rowsLit;
        break;
      }
    }
  }
  std::printf("axes at 4/5 size: %d columns and %d rows lit\n", columnsLit, rowsLit);
  // The horizontal axis spans 560 pixels, 448 columns at 4/5. The vertical one spans 400 pixels,
  // 320 rows. The other line adds one to each count, which stays within the tolerance of 2.
  EXPECT_NEAR(columnsLit, 7 * 80 * 4 / 5, 2);
  EXPECT_NEAR(rowsLit, 5 * 80 * 4 / 5, 2);

  // The size for a text area: the whole picture when it fits or the area is
  // unknown, else scaled down to the rows above the last, proportions kept.
  struct Case {
    int areaWidth, areaHeight, width, height;
  };
  const Case cases[] = {{0, 0, 640, 480},
                        {1000, 625, 640, 480},
                        {720, 400, 512, 384},
                        {480, 1000, 480, 360},
                        {640, 325, 416, 312}};
  for (const Case& c : cases) {
    // Of 25 text rows, 24 are used. At 720 x 400 a row is 16 pixels, so the image is 384 high and
    // 512 wide to keep 4:3. At 640 x 325 a row is 13 pixels, giving 312 by 416. A width of 480
    // limits the image first, giving 360 high.
    const ImageSize size = sixelImageSize(c.areaWidth, c.areaHeight, 24, 25);
    EXPECT_EQ(size.width, c.width) << c.areaWidth << " x " << c.areaHeight;
    EXPECT_EQ(size.height, c.height) << c.areaWidth << " x " << c.areaHeight;
  }
  int width = 0, height = 0;
  // The reply gives the height before the width. A device attributes reply or empty fields give
  // false.
  EXPECT_TRUE(textAreaPixels("\x1b[4;400;720t", width, height));
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 400);
  EXPECT_FALSE(textAreaPixels("\x1b[?62;4c", width, height));
  EXPECT_FALSE(textAreaPixels("\x1b[4;;t", width, height));
}

TEST(SixelImage, DeviceAttributesNameSixelOnlyAsAttributeFour) {
  struct Case {
    std::string reply;
    bool sixel;
  };
  // Only a 4 after the first parameter counts, because the first is the terminal class. So ?4;6c
  // has none, while text before the reply does not hide it.
  const Case cases[] = {
      {"\x1b[?62;4;22c", true},  // VT220 class with Sixel (xterm -ti vt340)
      {"\x1b[?63;1;2;4;6;9;15;22c", true},
      {"\x1b[?64;1;2;6;9;15;18;21;22c", false},
      {"\x1b[?1;2c", false},  // VT100 with advanced video
      {"\x1b[?4;6c", false},  // class 4 alone is not the attribute
      {"\x1b[?62;14c", false},
      {"", false},
      {"garbage\x1b[?65;4c", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(deviceAttributesListSixel(c.reply), c.sixel) << c.reply.substr(1);
}

TEST(BraillePicture, CirclesStayRoundAndTextsStayReadable) {
  const Framebuffer picture = samplePicture();
  // Each cell holds 2 x 4 dots, so 24 rows give 96 dots for 480 pixels, 5 pixels per dot.
  const CellPicture cells = braillePicture(picture, 80);
  ASSERT_EQ(cells.columns, 80);
  ASSERT_EQ(cells.rows, 24);
  // The texts as characters: "north" above the centre, the magnitude on row 2.
  std::string row1, row2;
  for (int column = 1; column <= 80; ++column) {
    const char32_t a = cells.at(1, column).character, b = cells.at(2, column).character;
    // Cells beyond ASCII become '*' so that find works on plain text. Columns are 1-based, hence
    // the + 1 below.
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

  // The umbra (light grey): its extent in dots is the same across and up.
  int leftDot = 1000, rightDot = -1, topDot = 1000, bottomDot = -1;
  for (int row = 1; row <= cells.rows; ++row) {
    for (int column = 1; column <= cells.columns; ++column) {
      const PictureCell& cell = cells.at(row, column);
      if (cell.character < 0x2800 || cell.character > 0x28FF || cell.color != 7) continue;
      const int dots = static_cast<int>(cell.character - 0x2800);
      // The Unicode Braille bit for each dot, by dot row and column: dots 1 to 3 and 7 run down
      // the left, 4 to 6 and 8 down the right.
      static constexpr int kBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          if (!(dots & kBit[dy][dx])) continue;
          const int x = (column - 1) * 2 + dx, y = (row - 1) * 4 + dy;
          leftDot = std::min(leftDot, x);
          rightDot = std::max(rightDot, x);
          topDot = std::min(topDot, y);
          bottomDot = std::max(bottomDot, y);
        }
      }
    }
  }
  const int across = rightDot - leftDot + 1, up = bottomDot - topDot + 1;
  std::printf("umbra in braille dots: %d across, %d up (square dots on 1:2 cells)\n", across, up);
  // 160 pixels / 5, plus at most one partly covered dot on each side.
  EXPECT_GE(across, 32);
  EXPECT_LE(across, 34);
  EXPECT_LE(std::abs(across - up), 1);
  // The axis is dark grey and the red Moon keeps its colour.
  bool red = false;
  // Colour 12 on a Braille character shows the small circle was drawn in dots.
  for (const PictureCell& cell : cells.cells) red |= cell.color == 12 && cell.character >= 0x2800;
  EXPECT_TRUE(red);
}

TEST(BraillePicture, TerminalTextPositionsEveryRowAndUsesUtf8AndSgrColours) {
  Framebuffer picture;
  picture.drawText(1, 1, "AB", 12);
  const CellPicture cells = braillePicture(picture, 80);
  // Each of the 24 rows gets its own cursor move, none goes past row 24, and the text ends with an
  // SGR reset.
  const std::string text = cellPictureText(cells, 1);
  EXPECT_NE(text.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(text.find("\x1b[24;1H"), std::string::npos);
  EXPECT_EQ(text.find("\x1b[25;1H"), std::string::npos);
  EXPECT_NE(text.find("\x1b[91mAB"), std::string::npos);  // light red
  EXPECT_EQ(text.substr(text.size() - 4), "\x1b[0m");
  EXPECT_EQ(utf8(U'\u28FF'), "\xE2\xA3\xBF");
  EXPECT_EQ(utf8(U'\u2502'), "\xE2\x94\x82");
  EXPECT_EQ(utf8(U'A'), "A");
}

}  // namespace
}  // namespace umbrarium::console
