// The 16 colours of the text palette, shared by the text screen and every
// picture, and their numbers in terminal escape sequences.
#pragma once

#include <array>
#include <cstdint>

namespace umbrarium::graphics {

// Red, green and blue (0 to 255).
struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
};

// The standard 16-colour text palette: black, blue, green, cyan, red,
// magenta, brown, light grey, then the bright forms of each.
extern const std::array<Rgb, 16> kPalette;

// The palette colour (0 to 15) of a colour 0 to 31 (the blink bit, 16, is
// not a colour); values outside are clamped first.
int paletteColor(int color);

// The SGR foreground number of a palette colour: 30 to 37, or 90 to 97 for
// the bright ones (the palette counts blue as 1 and red as 4, the terminal
// the other way round). Adding 10 gives the background number.
int sgrForeground(int color);

}  // namespace umbrarium::graphics
