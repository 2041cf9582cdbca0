#include "graphics/palette.h"

#include <algorithm>

namespace umbrarium::graphics {

const std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

int paletteColor(int color) {
  return std::clamp(color, 0, 31) & 15;
}

int sgrForeground(int color) {
  static constexpr int kAnsiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int palette = paletteColor(color);
  return (palette >= 8 ? 90 : 30) + kAnsiOfPalette[palette & 7];
}

}  // namespace umbrarium::graphics
