// Showing the graphics screen on a text terminal: as a Sixel image for a
// terminal that draws Sixel graphics, otherwise as a picture made of Unicode
// braille characters in the 16 colours, with the texts of the graphics
// screen shown as real characters.
#pragma once

#include <string>
#include <vector>

#include "console/framebuffer.h"

namespace umbrarium::console {

// The whole framebuffer as one Sixel image (device control string from
// ESC P to ESC \), one colour register per palette colour, `width` x
// `height` pixels (at most 640 x 480). A smaller image keeps in each pixel
// the colour found most often among the lit pixels it covers, so that lines
// one pixel wide stay visible.
std::string sixelImage(const Framebuffer& picture, int width = kPictureWidth,
                       int height = kPictureHeight);

// The size of the image that fits a text area of the given pixels (0 when
// unknown) on its first `rows` of `totalRows` rows, keeping the proportions:
// 640 x 480 when it fits or the area is unknown.
struct ImageSize {
  int width = kPictureWidth;
  int height = kPictureHeight;
};
ImageSize sixelImageSize(int areaWidth, int areaHeight, int rows, int totalRows);

// The text area's size in pixels from a reply to ESC [ 14 t, such as
// ESC [ 4 ; 400 ; 640 t (height, then width); false when there is none.
bool textAreaPixels(const std::string& reply, int& width, int& height);

// True when a reply to the primary device attributes query (ESC [ c), such
// as ESC [ ? 62 ; 4 ; 22 c, lists attribute 4, Sixel graphics.
bool deviceAttributesListSixel(const std::string& reply);

struct PictureCell {
  char32_t character = U' ';
  int color = 7;  // 0 to 15
};

// A picture in character cells, rows and columns counted from 1.
struct CellPicture {
  int columns = 0;
  int rows = 0;
  std::vector<PictureCell> cells;
  const PictureCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row - 1) * columns + (column - 1)];
  }
};

// Pixels of the framebuffer per braille dot, in both directions, so that a
// dot is square on a terminal whose cells are twice as high as wide and the
// circles stay round.
inline constexpr int kPixelsPerDot = 5;

// The framebuffer in braille characters: each cell shows 2 x 4 dots, each dot
// a square of kPixelsPerDot pixels that is lit when any of its pixels is not
// black, in the colour found most often among the lit pixels of the cell. The
// 640 x 480 screen gives 64 columns and 24 rows, centred in `columns`. The
// texts of the graphics screen are written over the picture as characters,
// each on the row of its own text row, from the column that lies under its
// first letter.
CellPicture braillePicture(const Framebuffer& picture, int columns = 80);

// The cells as terminal output: every row positioned with ESC [ row ; 1 H
// (the picture's first row on the terminal's `firstRow`), colours as SGR
// sequences of the 16 colours, characters in UTF-8. The colours are reset at
// the end.
std::string cellPictureText(const CellPicture& cells, int firstRow = 1);

// The UTF-8 bytes of one character.
std::string utf8(char32_t character);

}  // namespace umbrarium::console
