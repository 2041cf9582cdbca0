// The description of a picture: what is drawn, not how many pixels it has.
//
// Build one and show it:
//
//   graphics::Picture picture;
//   picture.setWorldWindow(-4, -3, 4, 3);       // left, bottom, right, top; y grows upward
//   picture.drawLine(-3, 0, 3, 0, 8, kGuides);  // colours 0 to 15 of the palette
//   picture.drawCircle(0, 0, 1, 7, kOutlines);
//   picture.drawText(2, 1, "label", 14);        // a cell of the 80 x 30 text grid
//   picture.shade([](double x, double y) { return x * x + y * y < 1 ? 1 : 0; });
//   console.enterGraphics();
//   console.showPicture(picture);               // the terminal picks Kitty, Sixel or cells
//
// The world window is mapped onto the whole picture, whatever its size: the
// reference screen of 640 x 480 pixels, any pixel size with the same 4:3
// shape (raster.h), or the braille dot grid of the character-cell picture
// (cells.h). Elements are drawn in the order they were added, so later ones
// cover earlier ones. Labels stand in the cells of a grid of 80 columns by
// 30 rows laid over the picture, each cell 8 x 16 pixels on the reference
// screen. A priority says which element gives its colour to a character cell
// of the braille picture when several share it; the pixel pictures ignore it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace umbrarium::graphics {

inline constexpr int kReferenceWidth = 640;  // pixels of the reference screen
inline constexpr int kReferenceHeight = 480;
inline constexpr int kLabelColumns = 80;  // the text grid of the labels
inline constexpr int kLabelRows = 30;

// Priorities for the cell colour of the braille picture, lowest first.
inline constexpr int kGuides = 1;    // axes, grids, the ecliptic
inline constexpr int kOutlines = 2;  // shapes in the background, such as the shadow
inline constexpr int kBodies = 3;    // the subject: bodies and their paths

struct WorldWindow {
  double left = 0, bottom = kReferenceHeight, right = kReferenceWidth, top = 0;
};

struct Line {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // world coordinates
  int color = 7;                          // 0 to 15
  int priority = 0;
};

// A single point: one pixel of the reference screen (a pen's width at other
// sizes), one braille dot. A point that would touch another point already
// drawn is left out, so that a row of points stays a row of separate dots at
// every size.
struct Point {
  double x = 0, y = 0;
  int color = 7;
  int priority = 0;
};

struct Circle {
  double centerX = 0, centerY = 0,
         radius = 0;  // world units, round when the window keeps the scale
  int color = 7;
  int priority = 0;
};

// Text in the cells of the label grid, drawn with a font made for the cell
// size on a black ground; shown as real characters in the braille picture.
struct Label {
  int row = 1;       // 1 to 30
  int column = 1;    // 1 to 80
  std::string text;  // code page 437 bytes, no control code
  int color = 7;
};

// A filled layer: the colour (0 to 15; 0 leaves the picture as it is) of
// every world point, asked at the centre of each pixel, or of each
// character cell in the braille picture, where it becomes the cell's
// background.
struct Shade {
  std::function<int(double x, double y)> colorAt;
  int priority = 0;
};

using Element = std::variant<Line, Point, Circle, Label, Shade>;

class Picture {
 public:
  // One window for the whole picture; until it is set, the reference
  // screen's pixel grid (y downward).
  void setWorldWindow(double left, double bottom, double right, double top);
  const WorldWindow& window() const { return window_; }

  // Colours 0 to 31; the blink bit is dropped.
  void drawLine(double x1, double y1, double x2, double y2, int color, int priority = 0);
  void drawPoint(double x, double y, int color, int priority = 0);
  void drawCircle(double centerX, double centerY, double radius, int color, int priority = 0);
  // Text from a cell of the label grid (row 1 to 30, column 1 to 80); what
  // passes column 80 is cut off, and text outside the grid is left out. A
  // control code becomes a blank (text_codes.h).
  void drawText(int row, int column, std::string_view text, int color);
  void shade(std::function<int(double x, double y)> colorAt, int priority = 0);

  const std::vector<Element>& elements() const { return elements_; }
  // The labels in the order they were drawn.
  std::vector<Label> labels() const;

 private:
  WorldWindow window_;
  std::vector<Element> elements_;
};

}  // namespace umbrarium::graphics
