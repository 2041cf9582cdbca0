// A picture as an SVG file: the picture that rasterise() draws at a pixel
// size, as shapes and real text on that size's pixel grid.
#pragma once

#include <string>

#include "graphics/picture.h"

namespace umbrarium::graphics {

// The SVG text (UTF-8) of the picture at `width` x `height` pixels, the
// user units of the image being those pixels. On a black ground, in the
// order the elements were drawn:
// - a shade as one filled path per colour, made of rectangles of pixels:
//   the shade is asked at the centres of the pixels as the rasteriser asks
//   it, once every kShadeStep pixels of a row, and where two answers differ
//   the change is found by halving the interval between them. A patch of
//   colour narrower than kShadeStep pixels that begins and ends between two
//   such samples is therefore left out; everything wider is exact to the
//   pixel. Pixels of colour 0 leave what lies below.
// - lines between the centres of the pixels that hold their ends, as the
//   rasteriser joins them; consecutive lines of one colour that join end to
//   end as one polyline;
// - points as squares of the pen's width on the pixel the rasteriser fills,
//   left out where the rasteriser leaves them out;
// - circles (ellipses when the picture stretches the window) without fill;
// - labels as text in a monospace font on a black rectangle over their
//   cells of the label grid, each character at the left of its own cell,
//   code page 437 converted to Unicode as in the braille picture.
// Lines, points and circles are as wide as penWidth(width, height).
std::string svgImage(const Picture& picture, int width, int height);

// The distance in pixels between the shade's samples along a row.
inline constexpr int kShadeStep = 8;

}  // namespace umbrarium::graphics
