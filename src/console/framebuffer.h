// The graphics screen: 640 x 480 pixels in the 16 colours of the text
// palette, a world window mapped onto the whole screen, lines, single points,
// circles, and text in 80 x 30 cells of 8 x 16 pixels drawn with a bitmap
// font of our own for the printable ASCII characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace umbrarium::console {

inline constexpr int kPictureWidth = 640;   // pixels
inline constexpr int kPictureHeight = 480;  // pixels
inline constexpr int kGlyphWidth = 8;       // pixels of one text cell
inline constexpr int kGlyphHeight = 16;
inline constexpr int kPictureTextColumns = kPictureWidth / kGlyphWidth;  // 80
inline constexpr int kPictureTextRows = kPictureHeight / kGlyphHeight;   // 30

// Red, green and blue (0 to 255) of the 16 palette colours.
struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
};
extern const std::array<Rgb, 16> kPalette;

// The 16 rows of the 8 x 16 glyph of a character; bit 7 is the leftmost
// pixel. Characters without a glyph are blank.
std::array<std::uint8_t, kGlyphHeight> glyphRows(char character);

// A text written on the graphics screen, kept so that a character-cell
// rendering can show it as real characters.
struct PictureLabel {
  int row = 1;     // 1 to 30
  int column = 1;  // 1 to 80
  std::string text;
  int color = 7;  // 0 to 15
};

class Framebuffer {
 public:
  Framebuffer();

  // All pixels black, no labels, the world window back to the pixel grid.
  void clear();

  // Colour 0 to 15 of a pixel (x to the right, y downward from the top left);
  // outside the screen 0.
  int pixel(int x, int y) const;
  // Sets one pixel; pixels outside the screen are ignored (clipping).
  void setPixel(int x, int y, int color);
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Maps the world rectangle onto the whole screen, y growing upward.
  void setWorldWindow(double left, double bottom, double right, double top);
  // Pixel coordinates (not rounded) of a world point; pixel i covers [i, i+1).
  double pixelX(double worldX) const;
  double pixelY(double worldY) const;

  // Drawing in world coordinates; colours 0 to 31 (the blink bit is ignored).
  void drawLine(double x1, double y1, double x2, double y2, int color);
  void drawPoint(double x, double y, int color);
  void drawCircle(double centerX, double centerY, double radius, int color);

  // Text in the cell grid (row 1 to 30, column 1 to 80), glyphs on black;
  // what passes column 80 is cut off.
  void drawText(int row, int column, std::string_view text, int color);
  const std::vector<PictureLabel>& labels() const { return labels_; }

 private:
  void plotPixel(double px, double py, int color);

  std::vector<std::uint8_t> pixels_;
  std::vector<PictureLabel> labels_;
  double left_ = 0, bottom_ = kPictureHeight, right_ = kPictureWidth, top_ = 0;
};

}  // namespace umbrarium::console
