/*
 * Encodes a Raster as one Sixel string: a header with the size, sixteen colour registers, then
 * bands of six rows. For each band it first gathers, per column and colour, a six-bit mask of the
 * rows holding that colour. It then writes each colour present as one pass along the band, with
 * repeated columns packed by appendRun.
 */
#include "graphics/sixel.h"

#include <algorithm>
#include <array>
#include <vector>

#include "graphics/palette.h"

namespace umbrarium::graphics {

namespace {

void appendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// A run of one Sixel character (a column of six pixels, bit 0 on top).
void appendRun(std::string& out, int bits, int count) {
  // Sixel characters start at 63, so an empty column (bits 0) is '?'.
  const char character = static_cast<char>(63 + bits);
  if (count > 3) {
    out += '!';
    appendNumber(out, count);
    out += character;
  } else {
    out.append(static_cast<std::size_t>(count), character);
  }
}

}  // namespace

std::string sixelImage(const Raster& raster) {
  const int width = raster.width, height = raster.height;
  std::string out = "\x1bP0;0;0q\"1;1;";
  appendNumber(out, width);
  out += ';';
  appendNumber(out, height);
  for (int color = 0; color < 16; ++color) {
    const Rgb& rgb = kPalette[static_cast<std::size_t>(color)];
    // Rounds a 0 to 255 channel to the nearest percent: 170 gives 67, and 255 gives 100.
    const auto percent = [](int value) { return (value * 100 + 127) / 255; };
    out += '#';
    appendNumber(out, color);
    out += ";2;";
    appendNumber(out, percent(rgb.red));
    out += ';';
    appendNumber(out, percent(rgb.green));
    out += ';';
    appendNumber(out, percent(rgb.blue));
  }
  // The bits of every column of a band, per colour.
  std::vector<std::array<std::uint8_t, 16>> columns(static_cast<std::size_t>(width));
  for (int bandTop = 0; bandTop < height; bandTop += 6) {
    std::array<bool, 16> present{};
    std::array<int, 16> end{};  // one past the last column that holds the colour
    for (auto& bits : columns) bits.fill(0);
    for (int row = 0; row < 6 && bandTop + row < height; ++row) {
      const std::uint8_t* line = raster.pixels.data() + static_cast<std::size_t>(bandTop + row) *
                                                            static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) {
        const std::uint8_t color = line[x];
        // Row r of the band sets bit r, so the top row is bit 0.
        columns[static_cast<std::size_t>(x)][color] |= static_cast<std::uint8_t>(1 << row);
        present[color] = true;
        end[color] = std::max(end[color], x + 1);
      }
    }
    bool firstColor = true;
    for (int color = 0; color < 16; ++color) {
      if (!present[static_cast<std::size_t>(color)]) continue;
      // '$' returns to the start of the band, so the next colour overprints the same six rows.
      if (!firstColor) out += '$';
      firstColor = false;
      out += '#';
      appendNumber(out, color);
      // Columns after the last one that holds this colour are not written.
      const int last = end[static_cast<std::size_t>(color)];
      int x = 0;
      while (x < last) {
        const int bits = columns[static_cast<std::size_t>(x)][static_cast<std::size_t>(color)];
        int run = 1;
        while (x + run < last &&
               columns[static_cast<std::size_t>(x + run)][static_cast<std::size_t>(color)] ==
                   bits) {
          ++run;
        }
        appendRun(out, bits, run);
        x += run;
      }
    }
    // '-' moves down to the next band; none is written after the last band.
    if (bandTop + 6 < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace umbrarium::graphics
