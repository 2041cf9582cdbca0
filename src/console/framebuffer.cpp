/*
 * Keeps a picture as a grid of palette indices 0 to 15 and draws into it. Points, lines and
 * circles come in world coordinates and reach pixels through the window set by setWorldWindow;
 * text is laid on a grid of glyph cells from a small built-in font. clear() blanks the pixels,
 * forgets the labels and sets left 0, right kPictureWidth, top 0, bottom kPictureHeight, under
 * which pixelX and pixelY return their input: world units are pixels, y growing downward. Each
 * drawn text is also kept as a label, and setPixel drops anything off the grid.
 */
#include "console/framebuffer.h"

#include <algorithm>
#include <cmath>

namespace umbrarium::console {

// The standard 16-colour text palette.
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

namespace {

// Our font: each printable ASCII character as 7 rows of 5 pixels ('#' lit),
// drawn in the 8 x 16 cell one pixel in from the left with every row doubled.
struct GlyphPattern {
  char character;
  std::array<std::string_view, 7> rows;
};

// glyphRows searches this list linearly; a character not listed (codes 128 and up apart from 179
// and 186, or a control code) draws as an empty cell.
constexpr GlyphPattern kFont[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'$', {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {';', {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'@', {".###.", "#...#", "....#", ".##.#", "#.#.#", "#.#.#", ".###."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},
    {'\\', {".....", "#....", ".#...", "..#..", "...#.", "....#", "....."}},
    {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},
    {'^', {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'`', {".#...", "..#..", "...#.", ".....", ".....", ".....", "....."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', {".....", ".....", "####.", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".##.#", "#..##", ".####", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".###.", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'y', {".....", ".....", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
    {'{', {"...#.", "..#..", "..#..", ".#...", "..#..", "..#..", "...#."}},
    {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'}', {".#...", "..#..", "..#..", "...#.", "..#..", "..#..", ".#..."}},
    {'~', {".....", ".....", ".#...", "#.#.#", "...#.", ".....", "....."}},
};

int toPaletteColor(int color) {
  // The blink bit is dropped after clamping: 20 gives 4, 40 clamps to 31 and gives 15, and a
  // negative colour gives 0.
  return std::clamp(color, 0, 31) & 15;
}

}  // namespace

std::array<std::uint8_t, kGlyphHeight> glyphRows(char character) {
  std::array<std::uint8_t, kGlyphHeight> rows{};
  const auto code = static_cast<unsigned char>(character);
  // The two column separators of code page 437: one vertical line, two lines.
  if (code == 179 || code == 186) {
    // Bit 0x80 is the leftmost pixel (drawText tests 0x80 >> x), so 0x10 lights pixel 3 and 0x28
    // lights pixels 2 and 4, on every row of the cell for an unbroken line.
    rows.fill(code == 179 ? 0x10 : 0x28);
    return rows;
  }
  for (const GlyphPattern& glyph : kFont) {
    if (glyph.character != character) continue;
    for (int row = 0; row < 7; ++row) {
      std::uint8_t bits = 0;
      for (int column = 0; column < 5; ++column) {
        // Font column c sets bit 0x40 >> c, which is pixel c + 1, so pixel 0 stays blank as the
        // gap after the previous character.
        if (glyph.rows[row][column] == '#') bits |= static_cast<std::uint8_t>(0x40 >> column);
      }
      // Font row r fills cell rows 2r + 1 and 2r + 2, so the 7 rows cover rows 1 to 14 and the
      // first and last rows of the 16 stay blank.
      rows[1 + 2 * row] = bits;
      rows[2 + 2 * row] = bits;
    }
    break;
  }
  return rows;
}

Framebuffer::Framebuffer() : pixels_(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, 0) {}

void Framebuffer::clear() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  labels_.clear();
  left_ = 0;
  bottom_ = kPictureHeight;
  right_ = kPictureWidth;
  top_ = 0;
}

int Framebuffer::pixel(int x, int y) const {
  // Outside the grid reads as 0.
  if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight) return 0;
  return pixels_[static_cast<std::size_t>(y) * kPictureWidth + x];
}

void Framebuffer::setPixel(int x, int y, int color) {
  if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight) return;
  pixels_[static_cast<std::size_t>(y) * kPictureWidth + x] =
      static_cast<std::uint8_t>(toPaletteColor(color));
}

void Framebuffer::setWorldWindow(double left, double bottom, double right, double top) {
  left_ = left;
  bottom_ = bottom;
  right_ = right;
  top_ = top;
}

double Framebuffer::pixelX(double worldX) const {
  // A window with right equal to left divides by zero here. The infinite or NaN result is turned
  // away by the finiteness tests in drawLine and drawCircle and by plotPixel.
  return (worldX - left_) / (right_ - left_) * kPictureWidth;
}

double Framebuffer::pixelY(double worldY) const {
  // Measured from the top, so larger world y goes up the screen: with bottom 0 and top 100, y =
  // 100 gives pixel row 0 and y = 0 gives kPictureHeight, one past the last row.
  return (top_ - worldY) / (top_ - bottom_) * kPictureHeight;
}

void Framebuffer::plotPixel(double px, double py, int color) {
  // Written as a negated test so that NaN coordinates, for which every comparison is false, are
  // rejected too; floor is applied only after that.
  if (!(px >= 0 && py >= 0 && px < kPictureWidth && py < kPictureHeight)) return;
  setPixel(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)), color);
}

void Framebuffer::drawPoint(double x, double y, int color) {
  plotPixel(pixelX(x), pixelY(y), color);
}

void Framebuffer::drawLine(double x1, double y1, double x2, double y2, int color) {
  double ax = pixelX(x1), ay = pixelY(y1), bx = pixelX(x2), by = pixelY(y2);
  // Checked before clipping, because infinities or NaN from a degenerate window would spoil the
  // clip arithmetic.
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
  // Clip the segment to a margin around the screen (Liang-Barsky), so that
  // far-away end points cost nothing.
  const double minX = -1, minY = -1, maxX = kPictureWidth + 1, maxY = kPictureHeight + 1;
  // Edge i demands p[i] * t <= q[i]. A negative p raises the entry t0 and a positive p lowers the
  // exit t1; a zero p means the segment runs parallel to that edge and lies wholly outside when q
  // is negative. The one-pixel margin leaves clipped ends just off the grid, where setPixel drops
  // them, so the visible pixels keep the slope of the whole segment.
  double t0 = 0, t1 = 1;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - minX, maxX - ax, ay - minY, maxY - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  // An entry after the exit means the segment misses the clip box.
  if (t0 > t1) return;
  const double cx = ax + t0 * dx, cy = ay + t0 * dy;
  const double ex = ax + t1 * dx, ey = ay + t1 * dy;
  // Bresenham between the pixels that hold the two ends.
  int x = static_cast<int>(std::floor(cx)), y = static_cast<int>(std::floor(cy));
  const int xEnd = static_cast<int>(std::floor(ex)), yEnd = static_cast<int>(std::floor(ey));
  const int stepX = x < xEnd ? 1 : -1, stepY = y < yEnd ? 1 : -1;
  const int spanX = std::abs(xEnd - x), spanY = -std::abs(yEnd - y);
  // The error term weighs both spans at once. From (0,0) to (3,1): spanX 3, spanY -1, error 2, and
  // the loop plots (0,0), (1,0), (2,1), (3,1), stepping y only when twice the error is at most
  // spanX.
  int error = spanX + spanY;
  for (;;) {
    setPixel(x, y, color);
    if (x == xEnd && y == yEnd) break;
    const int twice = 2 * error;
    if (twice >= spanY) {
      error += spanY;
      x += stepX;
    }
    if (twice <= spanX) {
      error += spanX;
      y += stepY;
    }
  }
}

void Framebuffer::drawCircle(double centerX, double centerY, double radius, int color) {
  // Radii in pixels along each axis: equal when the window keeps the scale.
  const double cx = pixelX(centerX), cy = pixelY(centerY);
  // Each axis is scaled by its own window extent, so a window whose proportions differ from the
  // picture's draws an ellipse.
  const double rx = std::abs(radius / (right_ - left_) * kPictureWidth);
  const double ry = std::abs(radius / (top_ - bottom_) * kPictureHeight);
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
  // A circle under half a pixel on either axis is drawn as its centre point, and a zero radius
  // ends here too.
  if (rx < 0.5 || ry < 0.5) {
    plotPixel(cx, cy, color);
    return;
  }
  // For each pixel column the two outline points, and for each pixel row the
  // two outline points: together a closed outline, limited to the screen.
  const int firstColumn = std::max(0, static_cast<int>(std::floor(cx - rx)));
  const int lastColumn = std::min(kPictureWidth - 1, static_cast<int>(std::floor(cx + rx)));
  // Column sampling alone would leave gaps where the outline is steep at the left and right, and
  // row sampling alone gaps at the top and bottom; the two passes together close them. u is
  // clamped so that rounding never puts a negative under the root. For centre (50, 50) and radii
  // 10, column 50 gives u = 0.05 and dy = 9.9875, plotting rows 40 and 59.
  for (int column = firstColumn; column <= lastColumn; ++column) {
    const double u = std::clamp((column + 0.5 - cx) / rx, -1.0, 1.0);
    const double dy = ry * std::sqrt(1 - u * u);
    plotPixel(column + 0.5, cy - dy, color);
    plotPixel(column + 0.5, cy + dy, color);
  }
  const int firstRow = std::max(0, static_cast<int>(std::floor(cy - ry)));
  const int lastRow = std::min(kPictureHeight - 1, static_cast<int>(std::floor(cy + ry)));
  for (int row = firstRow; row <= lastRow; ++row) {
    // The same sampling across rows gives the two x positions on each row.
    const double v = std::clamp((row + 0.5 - cy) / ry, -1.0, 1.0);
    const double dx = rx * std::sqrt(1 - v * v);
    plotPixel(cx - dx, row + 0.5, color);
    plotPixel(cx + dx, row + 0.5, color);
  }
}

void Framebuffer::drawText(int row, int column, std::string_view text, int color) {
  // Row and column are 1-based cells of the text grid; a start outside it draws nothing and
  // records no label.
  if (row < 1 || row > kPictureTextRows || column < 1 || column > kPictureTextColumns) return;
  const auto room = static_cast<std::size_t>(kPictureTextColumns - column + 1);
  // Text past the right edge is cut: text starting at column kPictureTextColumns - 1 keeps two
  // characters.
  if (text.size() > room) text = text.substr(0, room);
  if (text.empty()) return;
  const int paletteColor = toPaletteColor(color);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int left = (column - 1 + static_cast<int>(i)) * kGlyphWidth;
    const int top = (row - 1) * kGlyphHeight;
    const auto rows = glyphRows(text[i]);
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        // Unlit bits are written as 0, so each character fills its whole cell and covers whatever
        // was drawn beneath it.
        setPixel(left + x, top + y, (rows[y] & (0x80 >> x)) ? paletteColor : 0);
      }
    }
  }
  // The label keeps the cut text and the colour without the blink bit, in call order, until
  // clear() empties the list.
  labels_.push_back(PictureLabel{row, column, std::string(text), paletteColor});
}

}  // namespace umbrarium::console
