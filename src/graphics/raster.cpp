/*
 * Renders a Picture into a Raster of palette indices by visiting each element in order with one
 * Painter, so later elements overwrite earlier pixels. The Painter holds the window mapped onto
 * the pixels, a pen width taken from the size, and a mask of pixels taken by points that only
 * Point visits use.
 */
#include "graphics/raster.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "graphics/fonts.h"
#include "graphics/grid_drawing.h"

namespace umbrarium::graphics {

namespace {

// One instance per rasterise call; it writes straight into the raster it was given, and its point
// mask is sized to that raster.
class Painter {
 public:
  Painter(Raster& raster, const WorldWindow& window)
      : raster_(raster),
        grid_{raster.width, raster.height, window},
        pen_(penWidth(raster.width, raster.height)),
        pointMask_(raster.pixels.size(), false) {}

  void operator()(const Line& line) {
    detail::drawLine(grid_, line, [&](int x, int y) { penAt(x, y, line.color); });
  }

  void operator()(const Circle& circle) {
    detail::drawCircle(grid_, circle, [&](int x, int y) { penAt(x, y, circle.color); });
  }

  // A pen-sized square, left out where it would touch a point already drawn.
  void operator()(const Point& point) {
    int x = 0, y = 0;
    if (!detail::pointCell(grid_, point, x, y)) return;
    // Places the pen square so an odd pen is centred on the pixel: pen 3 covers x-1 to x+1, while
    // pen 2 covers x and x+1.
    const int left = x - (pen_ - 1) / 2, top = y - (pen_ - 1) / 2;
    // Scans a ring one pixel wider than the square. A point that would merely touch an earlier
    // point is skipped, so a row of points stays a row of separate dots.
    for (int py = top - 1; py <= top + pen_; ++py) {
      for (int px = left - 1; px <= left + pen_; ++px) {
        if (inside(px, py) && pointMask_[index(px, py)]) return;
      }
    }
    for (int py = top; py < top + pen_; ++py) {
      for (int px = left; px < left + pen_; ++px) {
        if (!inside(px, py)) continue;
        raster_.pixels[index(px, py)] = static_cast<std::uint8_t>(point.color);
        // Only points mark the mask, so lines and circles never block a point.
        pointMask_[index(px, py)] = true;
      }
    }
  }

  // The cells of the label on black, the glyphs side by side from the left
  // of its first cell, centred in the cell's height.
  void operator()(const Label& label) {
    const auto cellLeft = [&](int column) {
      // Cell edges come from the raster size rather than a fixed cell width. At 1280 pixels wide,
      // column 3 starts at 2 * 1280 / 80 = 32.
      return static_cast<int>(static_cast<long long>(column - 1) * raster_.width / kLabelColumns);
    };
    const auto cellTop = [&](int row) {
      return static_cast<int>(static_cast<long long>(row - 1) * raster_.height / kLabelRows);
    };
    const int left = cellLeft(label.column);
    const int right = cellLeft(label.column + static_cast<int>(label.text.size()));
    const int top = cellTop(label.row), bottom = cellTop(label.row + 1);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        if (inside(x, y)) raster_.pixels[index(x, y)] = 0;
      }
    }
    const int cellWidth = raster_.width / kLabelColumns;
    const int cellHeight = raster_.height / kLabelRows;
    const Font font = fontForCell(cellWidth, cellHeight);
    // When the font is taller than the cell, the glyphs start at the cell's top.
    const int glyphTop = top + std::max(0, (cellHeight - font.height()) / 2);
    for (std::size_t i = 0; i < label.text.size(); ++i) {
      const int glyphLeft = left + static_cast<int>(i) * font.width();
      for (int y = 0; y < font.height(); ++y) {
        for (int x = 0; x < font.width(); ++x) {
          if (!font.lit(label.text[i], x, y)) continue;
          const int px = glyphLeft + x, py = glyphTop + y;
          // Clipped to the blacked-out cells, so no glyph pixel lands outside them.
          if (inside(px, py) && px < right && py < bottom) {
            raster_.pixels[index(px, py)] = static_cast<std::uint8_t>(label.color);
          }
        }
      }
    }
  }

  void operator()(const Shade& shade) {
    if (!shade.colorAt) return;
    for (int y = 0; y < raster_.height; ++y) {
      const double worldY = grid_.worldY(y + 0.5);
      for (int x = 0; x < raster_.width; ++x) {
        const int color = shade.colorAt(grid_.worldX(x + 0.5), worldY);
        // A value of 0 or below leaves the pixel untouched; higher values are masked to 0 to 15,
        // so 17 paints 1.
        if (color > 0) raster_.pixels[index(x, y)] = static_cast<std::uint8_t>(color & 15);
      }
    }
  }

 private:
  bool inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < raster_.width && y < raster_.height;
  }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(raster_.width) +
           static_cast<std::size_t>(x);
  }
  void penAt(int x, int y, int color) {
    const int left = x - (pen_ - 1) / 2, top = y - (pen_ - 1) / 2;
    for (int py = top; py < top + pen_; ++py) {
      for (int px = left; px < left + pen_; ++px) {
        if (inside(px, py)) raster_.pixels[index(px, py)] = static_cast<std::uint8_t>(color);
      }
    }
  }

  Raster& raster_;
  detail::Grid grid_;
  int pen_;
  std::vector<bool> pointMask_;
};

}  // namespace

int penWidth(int width, int height) {
  const double scale = std::min(static_cast<double>(width) / kReferenceWidth,
                                static_cast<double>(height) / kReferenceHeight);
  // The smaller scale governs, rounded: 1920 x 1440 gives 3, 1600 x 1200 gives 2.5 and so 3, and
  // 160 x 120 rounds to 0, which is raised to 1.
  return std::max(1, static_cast<int>(std::lround(scale)));
}

Raster rasterise(const Picture& picture, int width, int height) {
  Raster raster;
  // Sizes under 1 are raised to 1, and every pixel starts black (0).
  raster.width = std::max(1, width);
  raster.height = std::max(1, height);
  raster.pixels.assign(
      static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height), 0);
  Painter painter(raster, picture.window());
  for (const Element& element : picture.elements()) std::visit(painter, element);
  return raster;
}

}  // namespace umbrarium::graphics
