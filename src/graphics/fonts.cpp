#include "graphics/fonts.h"

namespace umbrarium::graphics {

namespace {

// The index of a character's glyph in a table, or -1.
int glyphIndex(char character) {
  const auto code = static_cast<unsigned char>(character);
  if (code >= 32 && code < 127) return code - 32;
  if (code == 179) return 95;
  if (code == 186) return 96;
  if (code == 241) return 97;
  return -1;
}

}  // namespace

bool Font::lit(char character, int x, int y) const {
  const int index = glyphIndex(character);
  if (index < 0 || x < 0 || y < 0 || x >= table->width || y >= table->height) return false;
  const std::uint16_t row = table->glyphs[index * table->height + y];
  return ((row >> (table->width - 1 - x)) & 1) != 0;
}

Font fontForCell(int cellWidth, int cellHeight) {
  Font font{&kFontTables.front()};
  for (const FontTable& table : kFontTables) {
    if (table.width <= cellWidth && table.height <= cellHeight &&
        table.width * table.height > font.width() * font.height()) {
      font.table = &table;
    }
  }
  return font;
}

}  // namespace umbrarium::graphics
