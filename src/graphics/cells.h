// The character-cell picture: a picture drawn straight onto the braille dot
// grid (2 x 4 dots per cell), one colour per cell, labels as real text, and
// its terminal output.
#pragma once

#include <string>
#include <vector>

#include "graphics/picture.h"

namespace umbrarium::graphics {

struct PictureCell {
  char32_t character = U' ';
  int color = 7;       // 0 to 15
  int background = 0;  // 0 to 15; 0 is the terminal's own black
};

// A picture in character cells, rows and columns counted from 1.
struct CellPicture {
  int columns = 0;
  int rows = 0;
  std::vector<PictureCell> cells;
  const PictureCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column - 1)];
  }
};

// The picture on `columns` x `rows` cells. Its dot grid keeps the window's
// 4:3 shape with square dots on cells twice as high as wide: 128 x 96 dots,
// 64 columns by 24 rows centred in 80. Lines, circles and points are drawn
// on the dots (a point that would touch another point is left out, so a
// ring of points stays dotted); each cell takes the colour of the element of
// the highest priority among its dots (the latest one among equals), or on
// a shaded cell the colour that shows there (colorShownOn); a shade gives
// the cells their background. A label is written as characters on a black
// ground, on the row and from the column that lie under its cell of the
// label grid (moved left where it would pass the last column), over
// whatever dots were there.
CellPicture braillePicture(const Picture& picture, int columns = 80, int rows = 24);

// The picture for a terminal without braille glyphs (the Linux console):
// one dot per cell on 64 x 24 cells centred in 80, each lit cell an ASCII
// stroke along its line or circle (-, /, | or \) or a point (.), in the
// colour of the element of the highest priority there; labels and shades
// as in the braille picture.
CellPicture strokePicture(const Picture& picture, int columns = 80, int rows = 24);

// The cells as terminal output: every row positioned with ESC [ row ; 1 H
// (the picture's first row on the terminal's `firstRow`), colours as SGR
// sequences of the 16 colours, characters in UTF-8. The colours are reset
// at the end.
std::string cellPictureText(const CellPicture& cells, int firstRow = 1);

// The character a code page 437 byte of a label shows as text: the bytes the
// label fonts have glyphs for (32 to 126, the separators 179 and 186, the
// plus-minus sign 241) as themselves, any other as '?'.
char32_t labelCharacter(char character);

// The UTF-8 bytes of one character, returned or added to `out`.
std::string utf8(char32_t character);
void appendUtf8(std::string& out, char32_t character);

}  // namespace umbrarium::graphics
