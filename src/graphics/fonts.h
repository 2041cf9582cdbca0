// The bitmap fonts of the picture's labels: Debian's Terminus console fonts
// from 6 x 12 to 16 x 32 pixels, kept as tables (font_tables.cpp, generated
// by tools/fonts/psf_font_tables). A label is drawn with the largest font
// that fits its text cell, never with a scaled glyph.
#pragma once

#include <cstdint>
#include <span>

namespace umbrarium::graphics {

// The glyphs of one font: the printable ASCII characters 32 to 126, then
// the column separators │ and ║ (code page 437 bytes 179 and 186) and the
// plus-minus sign ± (byte 241), each `height` rows of `width` bits; bit
// (width - 1 - x) is pixel x.
struct FontTable {
  int width = 0;
  int height = 0;
  const std::uint16_t* glyphs = nullptr;
};

// Every font, smallest first.
extern const std::span<const FontTable> kFontTables;

struct Font {
  const FontTable* table = nullptr;
  int width() const { return table->width; }
  int height() const { return table->height; }
  // Whether pixel (x, y) of the glyph of a code page 437 byte is lit;
  // characters without a glyph are blank.
  bool lit(char character, int x, int y) const;
};

// The largest font whose glyphs fit a cell of the given pixels; the
// smallest font when none fits.
Font fontForCell(int cellWidth, int cellHeight);

}  // namespace umbrarium::graphics
