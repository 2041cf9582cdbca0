/*
 * Holds the 16-colour palette and the colour arithmetic built on it: folding colour numbers onto 0
 * to 15, measuring contrast, choosing a visible colour and mapping to terminal codes.
 */
#include "graphics/palette.h"

#include <algorithm>
#include <cmath>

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
  // Clamping before the mask sends out-of-range values to the ends: -3 gives 0, 40 gives 31 and so
  // 15, and 25 loses the blink bit to give 9.
  return std::clamp(color, 0, 31) & 15;
}

namespace {

// Relative luminance of a palette colour, 0 to 1.
double luminance(int color) {
  const Rgb& rgb = kPalette[static_cast<std::size_t>(paletteColor(color))];
  const auto linear = [](std::uint8_t channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB transfer curve so the channels can be weighted linearly.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb.red) + 0.7152 * linear(rgb.green) + 0.0722 * linear(rgb.blue);
}

}  // namespace

double contrastRatio(int color, int other) {
  const double a = luminance(color), b = luminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

int colorShownOn(int color, int background) {
  const int own = paletteColor(color);
  int best = own;
  // The first candidate to reach kLeastDotContrast wins. Blue (1) on black reaches only about 1.6,
  // so its bright partner 9, at about 4.1, is returned.
  for (const int candidate : {own, own ^ 8, 0, 15}) {
    if (contrastRatio(candidate, background) >= kLeastDotContrast) return candidate;
    if (contrastRatio(candidate, background) > contrastRatio(best, background)) best = candidate;
  }
  return best;
}

int sgrForeground(int color) {
  static constexpr int kAnsiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int palette = paletteColor(color);
  return (palette >= 8 ? 90 : 30) + kAnsiOfPalette[palette & 7];
}

}  // namespace umbrarium::graphics
