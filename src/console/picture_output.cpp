/*
 * Turns the framebuffer into terminal output, either as a Sixel image or as a grid of Braille
 * cells in which labels stay real characters. textAreaPixels reads the text area's pixel size from
 * a terminal reply, and sixelImageSize derives from it an image that fits the rows given.
 * deviceAttributesListSixel reads the device-attributes reply and tells whether Sixel is listed.
 * braillePicture fills a CellPicture, which cellPictureText then writes with cursor and colour
 * sequences from a chosen screen row.
 */
#include "console/picture_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>

namespace umbrarium::console {

namespace {

// One Sixel character for a column of six pixels (bit 0 the top pixel).
char sixelCharacter(int bits) {
  // Sixel data characters start at '?' (63), so the six bits 0 to 63 give '?' to '~'.
  return static_cast<char>(63 + bits);
}

// A run longer than three uses the Sixel repeat form, so ten '~' become "!10~". Shorter runs are
// written out, since the repeat form would be no shorter.
void appendRun(std::string& out, char character, int count) {
  if (count <= 0) return;
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += character;
  } else {
    out.append(static_cast<std::size_t>(count), character);
  }
}

// The ANSI colour number (0 to 7) of the low three bits of a palette colour:
// the palette counts blue as 1 and red as 4, ANSI the other way round.
constexpr std::array<int, 8> kAnsiOfPalette = {0, 4, 2, 6, 1, 5, 3, 7};

// Colours 0 to 7 become the normal foregrounds 30 to 37, and 8 to 15 the bright ones 90 to 97. For
// example, palette 12 has low bits 4, which is ANSI 1, giving "\x1b[91m".
std::string colorSequence(int color) {
  const int ansi = kAnsiOfPalette[static_cast<std::size_t>(color & 7)];
  return "\x1b[" + std::to_string(color >= 8 ? 90 + ansi : 30 + ansi) + "m";
}

}  // namespace

// Each image pixel takes the most frequent non-black colour in its block of framebuffer pixels,
// and becomes black only when the whole block is black. This keeps thin lines when the image is
// scaled down. The image is then sent in bands, one pass per colour.
std::string sixelImage(const Framebuffer& picture, int width, int height) {
  // The image is never larger than the framebuffer and never smaller than one pixel.
  width = std::clamp(width, 1, kPictureWidth);
  height = std::clamp(height, 1, kPictureHeight);
  // The colour of each image pixel from the block of framebuffer pixels it covers.
  std::vector<std::uint8_t> image(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    // Integer division spreads the 480 rows over the blocks. With height 200, rows 0 and 1 make
    // block 0, rows 2 and 3 make block 1, and rows 4 to 6 make block 2.
    const int top = y * kPictureHeight / height, bottom = (y + 1) * kPictureHeight / height;
    for (int x = 0; x < width; ++x) {
      const int left = x * kPictureWidth / width, right = (x + 1) * kPictureWidth / width;
      std::array<int, 16> counts{};
      for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px)
          ++counts[static_cast<std::size_t>(picture.pixel(px, py))];
      }
      // Black is dropped from the count. max_element returns the first largest entry, so an
      // all-zero count gives 0, and a tie goes to the lower colour number.
      counts[0] = 0;
      const auto most = std::max_element(counts.begin(), counts.end());
      image[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(*most > 0 ? most - counts.begin() : 0);
    }
  }
  auto at = [&](int x, int y) { return image[static_cast<std::size_t>(y) * width + x]; };

  // DCS 0;0;0 q starts the Sixel string, and the raster attributes "1;1;w;h declare a 1:1 pixel
  // aspect and the image size.
  std::string out = "\x1bP0;0;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int color = 0; color < 16; ++color) {
    const Rgb& rgb = kPalette[static_cast<std::size_t>(color)];
    // Sixel colour registers take RGB in percent, rounded. 255 gives 100, and 128 gives
    // (12800+127)/255 = 50.
    auto percent = [](int value) { return std::to_string((value * 100 + 127) / 255); };
    out += '#';
    out += std::to_string(color) + ";2;" + percent(rgb.red) + ";" + percent(rgb.green) + ";" +
           percent(rgb.blue);
  }
  std::vector<int> bitsOfColumn(static_cast<std::size_t>(width), 0);
  // Each band covers six pixel rows. Every colour present in a band, black included, is one pass
  // over the columns. Passes are parted by '$' (back to the band's start), and bands by '-' (down
  // to the next band).
  for (int bandTop = 0; bandTop < height; bandTop += 6) {
    std::array<bool, 16> present{};
    for (int y = bandTop; y < std::min(bandTop + 6, height); ++y) {
      for (int x = 0; x < width; ++x) present[at(x, y)] = true;
    }
    bool firstColor = true;
    for (int color = 0; color < 16; ++color) {
      if (!present[static_cast<std::size_t>(color)]) continue;
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        // The last band can be shorter than six rows; there, the bits of the missing rows stay 0.
        // With height 100, the last band holds rows 96 to 99.
        for (int row = 0; row < 6 && bandTop + row < height; ++row) {
          if (at(x, bandTop + row) == color) bits |= 1 << row;
        }
        bitsOfColumn[static_cast<std::size_t>(x)] = bits;
      }
      // Trailing empty columns are left out.
      int end = width;
      while (end > 0 && bitsOfColumn[static_cast<std::size_t>(end - 1)] == 0) --end;
      if (!firstColor) out += '$';
      firstColor = false;
      out += '#';
      out += std::to_string(color);
      int x = 0;
      while (x < end) {
        const int bits = bitsOfColumn[static_cast<std::size_t>(x)];
        int run = 1;
        while (x + run < end && bitsOfColumn[static_cast<std::size_t>(x + run)] == bits) ++run;
        appendRun(out, sixelCharacter(bits), run);
        x += run;
      }
    }
    if (bandTop + 6 < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

// The picture may fill rows/totalRows of the area's height and all of its width, and it is never
// scaled up. Area 800x600 with 20 of 40 rows gives usable 300, scale min(1, 0.625, 1.25) = 0.625,
// so 400x300. A non-positive area or totalRows returns the default ImageSize.
ImageSize sixelImageSize(int areaWidth, int areaHeight, int rows, int totalRows) {
  ImageSize size;
  if (areaWidth <= 0 || areaHeight <= 0 || totalRows <= 0) return size;
  const double usableHeight = static_cast<double>(areaHeight) * rows / totalRows;
  const double scale = std::min(
      {1.0, usableHeight / kPictureHeight, static_cast<double>(areaWidth) / kPictureWidth});
  size.width = std::max(1, static_cast<int>(kPictureWidth * scale));
  size.height = std::max(1, static_cast<int>(kPictureHeight * scale));
  return size;
}

// The reply has the form ESC [ 4 ; height ; width t, with the height first, so "\x1b[4;600;800t"
// gives width 800 and height 600. If parsing fails partway, height may already be written when
// false is returned.
bool textAreaPixels(const std::string& reply, int& width, int& height) {
  const std::size_t start = reply.find("\x1b[4;");
  if (start == std::string::npos) return false;
  const std::size_t end = reply.find('t', start);
  if (end == std::string::npos) return false;
  const std::string numbers = reply.substr(start + 4, end - start - 4);
  const std::size_t semicolon = numbers.find(';');
  if (semicolon == std::string::npos) return false;
  try {
    height = std::stoi(numbers.substr(0, semicolon));
    width = std::stoi(numbers.substr(semicolon + 1));
  } catch (const std::exception&) {
    return false;
  }
  return width > 0 && height > 0;
}

// Returns true when 4 appears among the attributes of ESC [ ? list c. "\x1b[?62;4;22c" is true,
// but "\x1b[?4c" is false because its 4 is the first field. The loop runs until position passes
// the end, so the last field, even an empty one, is checked.
bool deviceAttributesListSixel(const std::string& reply) {
  const std::size_t start = reply.find("\x1b[?");
  if (start == std::string::npos) return false;
  const std::size_t end = reply.find('c', start);
  if (end == std::string::npos) return false;
  const std::string list = reply.substr(start + 3, end - start - 3);
  std::size_t position = 0;
  bool first = true;
  while (position <= list.size()) {
    std::size_t next = list.find(';', position);
    if (next == std::string::npos) next = list.size();
    // The first number is the terminal's class, not an attribute.
    if (!first && list.substr(position, next - position) == "4") return true;
    first = false;
    position = next + 1;
  }
  return false;
}

// Encodes a code point in UTF-8 with one to four bytes chosen by its range. U+2800 gives E2 A0 80.
std::string utf8(char32_t character) {
  std::string out;
  const auto code = static_cast<std::uint32_t>(character);
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Each cell holds 2 x 4 Braille dots, and each dot covers a kPixelsPerDot square of pixels. A dot
// is lit when any non-black pixel in its square lies outside a label, and the cell takes the most
// frequent lit colour. The labels are then written over the cells, one character per cell.
CellPicture braillePicture(const Framebuffer& picture, int columns) {
  constexpr int kDotColumns = 2, kDotRows = 4;
  constexpr int kCellWidth = kDotColumns * kPixelsPerDot;      // 10 pixels
  constexpr int kCellHeight = kDotRows * kPixelsPerDot;        // 20 pixels
  constexpr int kPictureColumns = kPictureWidth / kCellWidth;  // 64
  constexpr int kPictureRows = kPictureHeight / kCellHeight;   // 24
  CellPicture cells;
  // The grid is never narrower than 64 columns, and the picture is centred in wider grids: 80
  // columns give offset 8.
  cells.columns = std::max(columns, kPictureColumns);
  cells.rows = kPictureRows;
  cells.cells.assign(static_cast<std::size_t>(cells.columns) * cells.rows, PictureCell{});
  const int offset = (cells.columns - kPictureColumns) / 2;

  // Pixels under a text are left to the text itself.
  std::vector<bool> underText(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, false);
  for (const PictureLabel& label : picture.labels()) {
    // Marks each label's glyph boxes, clipped to the screen, so those pixels light no dot.
    for (int y = (label.row - 1) * kGlyphHeight; y < label.row * kGlyphHeight; ++y) {
      for (int x = (label.column - 1) * kGlyphWidth;
           x < (label.column - 1 + static_cast<int>(label.text.size())) * kGlyphWidth; ++x) {
        if (x < kPictureWidth && y < kPictureHeight) {
          underText[static_cast<std::size_t>(y) * kPictureWidth + x] = true;
        }
      }
    }
  }

  for (int cellRow = 0; cellRow < kPictureRows; ++cellRow) {
    for (int cellColumn = 0; cellColumn < kPictureColumns; ++cellColumn) {
      std::array<int, 16> counts{};
      int dots = 0;
      for (int dotRow = 0; dotRow < kDotRows; ++dotRow) {
        for (int dotColumn = 0; dotColumn < kDotColumns; ++dotColumn) {
          bool lit = false;
          for (int py = 0; py < kPixelsPerDot; ++py) {
            for (int px = 0; px < kPixelsPerDot; ++px) {
              const int x = cellColumn * kCellWidth + dotColumn * kPixelsPerDot + px;
              const int y = cellRow * kCellHeight + dotRow * kPixelsPerDot + py;
              if (underText[static_cast<std::size_t>(y) * kPictureWidth + x]) continue;
              const int color = picture.pixel(x, y);
              if (color == 0) continue;
              lit = true;
              ++counts[static_cast<std::size_t>(color)];
            }
          }
          if (!lit) continue;
          // These are the Unicode Braille dot bits: dots 1 to 3 down the left column, dots 4 to 6
          // down the right, and dots 7 and 8 on the bottom row. The character is U+2800 plus the
          // bits.
          static constexpr int kDotBit[4][2] = {
              {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
          dots |= kDotBit[dotRow][dotColumn];
        }
      }
      if (dots == 0) continue;
      PictureCell& cell =
          cells.cells[static_cast<std::size_t>(cellRow) * cells.columns + offset + cellColumn];
      cell.character = static_cast<char32_t>(0x2800 + dots);
      // counts[0] is never raised, so a cell with dots always gets a lit colour, and ties go to
      // the lowest colour number.
      cell.color =
          static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }
  }

  for (const PictureLabel& label : picture.labels()) {
    // Text rows 25 to 30 fall below the 24 Braille rows and are dropped.
    if (label.row > cells.rows) continue;
    // The label's first character is placed by its pixel x. Text column 41 is pixel 320, which is
    // cell 32, so it lands at 33 + offset. The characters after it then take one cell each.
    int column = offset + 1 + (label.column - 1) * kGlyphWidth / kCellWidth;
    for (char character : label.text) {
      if (column > cells.columns) break;
      PictureCell& cell =
          cells.cells[static_cast<std::size_t>(label.row - 1) * cells.columns + (column - 1)];
      const auto code = static_cast<unsigned char>(character);
      // Code page 437 bytes 179 and 186 become the box-drawing vertical lines U+2502 and U+2551.
      // Any other byte is used as a code point of the same number.
      cell.character = code == 179   ? U'\u2502'
                       : code == 186 ? U'\u2551'
                                     : static_cast<char32_t>(code);
      cell.color = label.color;
      ++column;
    }
  }
  return cells;
}

// Each row starts with a cursor move to column 1 of screen row firstRow + row - 1. A colour
// sequence is sent only for a non-blank cell whose colour differs from the last one set, and the
// output ends by resetting attributes with SGR 0.
std::string cellPictureText(const CellPicture& cells, int firstRow) {
  std::string out;
  int currentColor = -1;
  for (int row = 1; row <= cells.rows; ++row) {
    out += "\x1b[" + std::to_string(firstRow + row - 1) + ";1H";
    for (int column = 1; column <= cells.columns; ++column) {
      const PictureCell& cell = cells.at(row, column);
      if (cell.character != U' ' && cell.color != currentColor) {
        out += colorSequence(cell.color);
        currentColor = cell.color;
      }
      out += utf8(cell.character);
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace umbrarium::console
