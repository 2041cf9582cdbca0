#include "graphics/svg_image.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "graphics/cells.h"
#include "graphics/grid_drawing.h"
#include "graphics/palette.h"
#include "graphics/raster.h"
#include "graphics/text_codes.h"

namespace umbrarium::graphics {

namespace {

void appendInt(std::string& out, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// A coordinate to two decimals, without trailing zeros; values beyond
// 1e12 (far outside any picture) are held there.
void appendNumber(std::string& out, double value) {
  const long long hundredths = std::llround(std::clamp(value, -1e12, 1e12) * 100);
  if (hundredths < 0 && hundredths > -100) out += '-';
  appendInt(out, hundredths / 100);
  long long fraction = std::abs(hundredths % 100);
  if (fraction == 0) return;
  out += '.';
  out += static_cast<char>('0' + fraction / 10);
  if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
}

// "#rrggbb" of each palette colour.
using ColorName = std::array<char, 7>;

const std::array<ColorName, 16>& colorNames() {
  static const std::array<ColorName, 16> names = [] {
    std::array<ColorName, 16> result{};
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < result.size(); ++i) {
      result[i][0] = '#';
      std::size_t at = 1;
      for (const std::uint8_t channel : {kPalette[i].red, kPalette[i].green, kPalette[i].blue}) {
        result[i][at++] = kDigits[channel >> 4];
        result[i][at++] = kDigits[channel & 15];
      }
    }
    return result;
  }();
  return names;
}

void appendColor(std::string& out, int color) {
  const ColorName& name = colorNames()[static_cast<std::size_t>(color & 15)];
  out.append(name.data(), name.size());
}

void appendEscaped(std::string& out, char32_t character) {
  switch (character) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    default:
      appendUtf8(out, character);
  }
}

// A run of one shade colour along a row of pixels, [left, right), and the
// row on which the rectangle it belongs to began.
struct ShadeRun {
  int left = 0, right = 0, color = 0, top = 0;
};

class SvgWriter {
 public:
  SvgWriter(const WorldWindow& window, int width, int height)
      : grid_{width, height, window}, pen_(penWidth(width, height)) {
    // The pen's square covers (pen - 1) / 2 pixels before the pixel plotted
    // and the rest after: its centre is this far past the pixel's left edge.
    penCentre_ = pen_ / 2.0 - (pen_ - 1) / 2;
    out_ += R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n";
    out_ += R"(<svg xmlns="http://www.w3.org/2000/svg" width=")";
    appendInt(out_, width);
    out_ += R"(" height=")";
    appendInt(out_, height);
    out_ += R"(" viewBox="0 0 )";
    appendInt(out_, width);
    out_ += ' ';
    appendInt(out_, height);
    // What every stroked element shares; filled elements give their fill.
    out_ += R"(" fill="none" stroke-width=")";
    appendInt(out_, pen_);
    out_ += R"(" stroke-linecap="square" stroke-linejoin="round" font-family="monospace">)";
    out_ += '\n';
    out_ += R"(<rect width="100%" height="100%" fill="#000000"/>)";
    out_ += '\n';
  }

  void operator()(const Line& line) {
    flushPoints();
    const std::optional<detail::CellSegment> cells = detail::lineCells(grid_, line);
    if (!cells) return;
    const std::pair start{cells->x1, cells->y1}, end{cells->x2, cells->y2};
    if (polyline_.empty() || polylineColor_ != line.color || polyline_.back() != start) {
      flushPolyline();
      polylineColor_ = line.color;
      polyline_.push_back(start);
    }
    if (end != polyline_.back()) polyline_.push_back(end);
  }

  void operator()(const Point& point) {
    flushPolyline();
    int x = 0, y = 0;
    if (!detail::pointCell(grid_, point, x, y)) return;
    const int left = x - (pen_ - 1) / 2, top = y - (pen_ - 1) / 2;
    if (pointMask_.empty()) {
      pointMask_.assign(static_cast<std::size_t>(grid_.width) * static_cast<std::size_t>(grid_.height),
                        false);
    }
    for (int py = top - 1; py <= top + pen_; ++py) {
      for (int px = left - 1; px <= left + pen_; ++px) {
        if (inside(px, py) && pointMask_[index(px, py)]) return;
      }
    }
    for (int py = top; py < top + pen_; ++py) {
      for (int px = left; px < left + pen_; ++px) {
        if (inside(px, py)) pointMask_[index(px, py)] = true;
      }
    }
    if (!points_.empty() && pointsColor_ != point.color) flushPoints();
    pointsColor_ = point.color;
    appendSquare(points_, left, top);
  }

  void operator()(const Circle& circle) {
    flushPolyline();
    flushPoints();
    const double cx = grid_.x(circle.centerX), cy = grid_.y(circle.centerY);
    const double rx =
        std::abs(circle.radius / (grid_.window.right - grid_.window.left) * grid_.width);
    const double ry =
        std::abs(circle.radius / (grid_.window.top - grid_.window.bottom) * grid_.height);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
    if (rx < 0.5 || ry < 0.5) {
      // One pixel, as the rasteriser draws it.
      if (!grid_.inside(cx, cy)) return;
      std::string square;
      appendSquare(square, detail::cellOf(cx) - (pen_ - 1) / 2, detail::cellOf(cy) - (pen_ - 1) / 2);
      appendFilledPath(circle.color, square);
      return;
    }
    if (cx + rx < -pen_ || cx - rx > grid_.width + pen_ || cy + ry < -pen_ ||
        cy - ry > grid_.height + pen_) {
      return;
    }
    // The rasteriser's outline runs through the pixels the curve crosses,
    // on average half a pixel before the curve; the pen's centre is
    // penCentre_ past the pixel's edge.
    const double shift = penCentre_ - 0.5;
    const bool round = std::abs(rx - ry) < 0.005;
    out_ += round ? "<circle" : "<ellipse";
    out_ += R"( cx=")";
    appendNumber(out_, cx + shift);
    out_ += R"(" cy=")";
    appendNumber(out_, cy + shift);
    if (round) {
      out_ += R"(" r=")";
      appendNumber(out_, rx);
    } else {
      out_ += R"(" rx=")";
      appendNumber(out_, rx);
      out_ += R"(" ry=")";
      appendNumber(out_, ry);
    }
    out_ += R"(" stroke=")";
    appendColor(out_, circle.color);
    out_ += "\"/>\n";
  }

  // The label's cells on black, then each character at the left of its
  // cell, the text centred in the cell's height.
  void operator()(const Label& label) {
    flushPolyline();
    flushPoints();
    const auto cellLeft = [&](int column) {
      return static_cast<long long>(column - 1) * grid_.width / kLabelColumns;
    };
    const auto cellTop = [&](int row) {
      return static_cast<long long>(row - 1) * grid_.height / kLabelRows;
    };
    const long long left = cellLeft(label.column);
    const long long right = cellLeft(label.column + static_cast<int>(label.text.size()));
    const long long top = cellTop(label.row), bottom = cellTop(label.row + 1);
    out_ += R"(<rect x=")";
    appendInt(out_, left);
    out_ += R"(" y=")";
    appendInt(out_, top);
    out_ += R"(" width=")";
    appendInt(out_, right - left);
    out_ += R"(" height=")";
    appendInt(out_, bottom - top);
    out_ += R"(" fill="#000000"/>)";
    out_ += '\n';

    // A monospace glyph is about 0.6 of the font size wide; the font's
    // height from descender to ascender about 1.2 of it.
    const double cellWidth = static_cast<double>(grid_.width) / kLabelColumns;
    const double cellHeight = static_cast<double>(grid_.height) / kLabelRows;
    const double fontSize = std::min(cellWidth / 0.6, cellHeight / 1.2);
    out_ += R"(<text xml:space="preserve" x=")";
    for (std::size_t i = 0; i < label.text.size(); ++i) {
      if (i > 0) out_ += ' ';
      appendInt(out_, cellLeft(label.column + static_cast<int>(i)));
    }
    out_ += R"(" y=")";
    // The baseline where capitals (about 0.7 of the size) stand centred.
    appendNumber(out_, static_cast<double>(top) + cellHeight / 2 + 0.35 * fontSize);
    out_ += R"(" font-size=")";
    appendNumber(out_, fontSize);
    out_ += R"(" fill=")";
    appendColor(out_, label.color);
    out_ += R"(">)";
    for (const char code : label.text) appendEscaped(out_, labelCharacter(printableCode(code)));
    out_ += "</text>\n";
  }

  void operator()(const Shade& shade) {
    flushPolyline();
    flushPoints();
    if (!shade.colorAt) return;
    std::array<std::string, 16> paths;
    std::vector<ShadeRun> previous, current;
    std::vector<std::pair<int, int>> changes;  // (first pixel, colour) along a row
    const auto close = [&](const ShadeRun& run, int bottom) {
      std::string& path = paths[static_cast<std::size_t>(run.color)];
      path += 'M';
      appendInt(path, run.left);
      path += ' ';
      appendInt(path, run.top);
      path += 'h';
      appendInt(path, run.right - run.left);
      path += 'v';
      appendInt(path, bottom - run.top);
      path += 'h';
      appendInt(path, run.left - run.right);
      path += 'z';
    };
    for (int y = 0; y < grid_.height; ++y) {
      shadeRow(shade, y, changes);
      current.clear();
      for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].second < 0) continue;
        const int right = i + 1 < changes.size() ? changes[i + 1].first : grid_.width;
        current.push_back(ShadeRun{changes[i].first, right, changes[i].second, y});
      }
      // A run that continues one of the row above exactly adds a row to its
      // rectangle; the rectangles of the others end here.
      std::size_t j = 0;
      for (ShadeRun& run : current) {
        while (j < previous.size() && previous[j].left < run.left) close(previous[j++], y);
        if (j < previous.size() && previous[j].left == run.left &&
            previous[j].right == run.right && previous[j].color == run.color) {
          run.top = previous[j++].top;
        }
      }
      while (j < previous.size()) close(previous[j++], y);
      std::swap(previous, current);
    }
    for (const ShadeRun& run : previous) close(run, grid_.height);
    for (int color = 0; color < 16; ++color) {
      appendFilledPath(color, paths[static_cast<std::size_t>(color)]);
    }
  }

  std::string finish() {
    flushPolyline();
    flushPoints();
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < grid_.width && y < grid_.height; }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_.width) +
           static_cast<std::size_t>(x);
  }

  // The colour the rasteriser paints at pixel x of the row whose centre is
  // at worldY, or -1 where the shade leaves the pixel as it is.
  static int paintOf(const Shade& shade, double worldX, double worldY) {
    const int color = shade.colorAt(worldX, worldY);
    return color > 0 ? color & 15 : -1;
  }

  // The changes of colour along row y: samples every kShadeStep pixels, and
  // between two samples that differ, the pixel where the colour changes,
  // found by halving.
  void shadeRow(const Shade& shade, int y, std::vector<std::pair<int, int>>& changes) const {
    const double worldY = grid_.worldY(y + 0.5);
    const auto paint = [&](int x) { return paintOf(shade, grid_.worldX(x + 0.5), worldY); };
    changes.clear();
    int at = 0, color = paint(0);
    changes.emplace_back(0, color);
    while (at < grid_.width - 1) {
      const int next = std::min(at + kShadeStep, grid_.width - 1);
      const int nextColor = paint(next);
      // Between `at` (of `color`) and `next`: each change found moves `at`.
      while (color != nextColor) {
        int low = at, high = next, highColor = nextColor;
        while (high - low > 1) {
          const int middle = low + (high - low) / 2;
          const int middleColor = paint(middle);
          if (middleColor == color) {
            low = middle;
          } else {
            high = middle;
            highColor = middleColor;
          }
        }
        at = high;
        color = highColor;
        changes.emplace_back(at, color);
      }
      at = next;
    }
  }

  // A pen-sized square at (left, top) added to a path.
  void appendSquare(std::string& path, int left, int top) const {
    path += 'M';
    appendInt(path, left);
    path += ' ';
    appendInt(path, top);
    path += 'h';
    appendInt(path, pen_);
    path += 'v';
    appendInt(path, pen_);
    path += 'h';
    appendInt(path, -pen_);
    path += 'z';
  }

  // Pixel-aligned shapes filled in one colour, drawn without smoothing of
  // their edges so that they cover whole pixels as the raster does.
  void appendFilledPath(int color, const std::string& path) {
    if (path.empty()) return;
    out_ += R"(<path shape-rendering="crispEdges" fill=")";
    appendColor(out_, color);
    out_ += R"(" d=")";
    out_ += path;
    out_ += "\"/>\n";
  }

  void flushPoints() {
    appendFilledPath(pointsColor_, points_);
    points_.clear();
  }

  void flushPolyline() {
    if (polyline_.empty()) return;
    if (polyline_.size() == 1) {
      std::string square;
      appendSquare(square, polyline_[0].first - (pen_ - 1) / 2,
                   polyline_[0].second - (pen_ - 1) / 2);
      appendFilledPath(polylineColor_, square);
    } else {
      out_ += R"(<polyline stroke=")";
      appendColor(out_, polylineColor_);
      out_ += R"(" points=")";
      bool first = true;
      for (const auto& [x, y] : polyline_) {
        if (!first) out_ += ' ';
        first = false;
        appendNumber(out_, x + penCentre_);
        out_ += ',';
        appendNumber(out_, y + penCentre_);
      }
      out_ += "\"/>\n";
    }
    polyline_.clear();
  }

  detail::Grid grid_;
  int pen_;
  double penCentre_ = 0.5;
  std::string out_;
  std::vector<std::pair<int, int>> polyline_;  // pixels of the line being joined
  int polylineColor_ = 0;
  std::string points_;  // squares of the points being gathered
  int pointsColor_ = 0;
  std::vector<bool> pointMask_;  // pixels covered by points, as the rasteriser keeps them
};

}  // namespace

std::string svgImage(const Picture& picture, int width, int height) {
  SvgWriter writer(picture.window(), std::max(1, width), std::max(1, height));
  for (const Element& element : picture.elements()) std::visit(writer, element);
  return writer.finish();
}

}  // namespace umbrarium::graphics
