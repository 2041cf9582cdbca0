// A picture rendered at a pixel size: one palette colour per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/picture.h"

namespace umbrarium::graphics {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // palette colours 0 to 15, rows from the top

  // Colour of a pixel (x to the right, y downward from the top left);
  // outside the raster 0.
  int pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The width in pixels of lines, circles and points at a size: one pixel on
// the reference screen and smaller, and as many as the size holds reference
// pixels (rounded) on larger ones, so that a line is never thinner than a
// device pixel nor a hairline on a dense screen.
int penWidth(int width, int height);

// The picture drawn straight at `width` x `height` pixels (the world window
// on the whole of it, so the size should keep the window's shape). Labels
// use the largest font that fits a cell of the label grid at that size.
// At 640 x 480 every element lands on the pixels of the reference screen.
Raster rasterise(const Picture& picture, int width, int height);

}  // namespace umbrarium::graphics
