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

// The contrast ratio of two palette colours, 1 to 21: the lighter one's
// relative luminance plus 0.05 over the darker one's plus 0.05 (sRGB, as in
// WCAG 2).
double contrastRatio(int color, int other);

// The least a coloured dot needs against its cell's background to show.
inline constexpr double kLeastDotContrast = 2.0;

// A colour that shows on `background`: `color` itself when its contrast
// reaches kLeastDotContrast, else the first that does of its bright or dark
// partner (the colour 8 apart), black and white, else the best of them.
int colorShownOn(int color, int background);

// The SGR foreground number of a palette colour: 30 to 37, or 90 to 97 for
// the bright ones (the palette counts blue as 1 and red as 4, the terminal
// the other way round). Adding 10 gives the background number.
int sgrForeground(int color);

}  // namespace umbrarium::graphics
