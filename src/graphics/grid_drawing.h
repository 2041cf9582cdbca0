// Lines, points and circles of a picture on a grid of square cells (the
// pixels of a raster or the dots of the braille picture) onto which the
// world window is mapped. Shared by the rasterisers; `plot(x, y)` is called
// for every grid cell an element covers, possibly outside the grid.
#pragma once

#include <algorithm>
#include <cmath>

#include "graphics/picture.h"

namespace umbrarium::graphics::detail {

struct Grid {
  int width = 0, height = 0;
  WorldWindow window;

  // Grid coordinates (not rounded) of a world point; cell i covers [i, i+1).
  double x(double worldX) const {
    return (worldX - window.left) / (window.right - window.left) * width;
  }
  double y(double worldY) const {
    return (window.top - worldY) / (window.top - window.bottom) * height;
  }
  // World coordinates of a grid position.
  double worldX(double gridX) const {
    return window.left + gridX / width * (window.right - window.left);
  }
  double worldY(double gridY) const {
    return window.top - gridY / height * (window.top - window.bottom);
  }
  bool inside(double gx, double gy) const {
    return gx >= 0 && gy >= 0 && gx < width && gy < height;
  }
};

// The cell of a single point, false when it lies outside the grid.
inline bool pointCell(const Grid& grid, const Point& point, int& cellX, int& cellY) {
  const double gx = grid.x(point.x), gy = grid.y(point.y);
  if (!grid.inside(gx, gy)) return false;
  cellX = static_cast<int>(std::floor(gx));
  cellY = static_cast<int>(std::floor(gy));
  return true;
}

// Bresenham between the cells that hold the two ends, after clipping the
// segment to a margin around the grid (Liang-Barsky), so that far-away end
// points cost nothing.
template <typename Plot>
void drawLine(const Grid& grid, const Line& line, Plot&& plot) {
  const double ax = grid.x(line.x1), ay = grid.y(line.y1);
  const double bx = grid.x(line.x2), by = grid.y(line.y2);
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
  const double minX = -1, minY = -1, maxX = grid.width + 1, maxY = grid.height + 1;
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
  if (t0 > t1) return;
  int x = static_cast<int>(std::floor(ax + t0 * dx)),
      y = static_cast<int>(std::floor(ay + t0 * dy));
  const int xEnd = static_cast<int>(std::floor(ax + t1 * dx));
  const int yEnd = static_cast<int>(std::floor(ay + t1 * dy));
  const int stepX = x < xEnd ? 1 : -1, stepY = y < yEnd ? 1 : -1;
  const int spanX = std::abs(xEnd - x), spanY = -std::abs(yEnd - y);
  int error = spanX + spanY;
  for (;;) {
    plot(x, y);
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

// For each grid column the two outline points, and for each grid row the
// two outline points: together a closed outline, limited to the grid. A
// circle smaller than half a cell is one cell.
template <typename Plot>
void drawCircle(const Grid& grid, const Circle& circle, Plot&& plot) {
  const double cx = grid.x(circle.centerX), cy = grid.y(circle.centerY);
  const double rx = std::abs(circle.radius / (grid.window.right - grid.window.left) * grid.width);
  const double ry = std::abs(circle.radius / (grid.window.top - grid.window.bottom) * grid.height);
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
  const auto plotInside = [&](double gx, double gy) {
    if (grid.inside(gx, gy))
      plot(static_cast<int>(std::floor(gx)), static_cast<int>(std::floor(gy)));
  };
  if (rx < 0.5 || ry < 0.5) {
    plotInside(cx, cy);
    return;
  }
  const int firstColumn = std::max(0, static_cast<int>(std::floor(cx - rx)));
  const int lastColumn = std::min(grid.width - 1, static_cast<int>(std::floor(cx + rx)));
  for (int column = firstColumn; column <= lastColumn; ++column) {
    const double u = std::clamp((column + 0.5 - cx) / rx, -1.0, 1.0);
    const double dy = ry * std::sqrt(1 - u * u);
    plotInside(column + 0.5, cy - dy);
    plotInside(column + 0.5, cy + dy);
  }
  const int firstRow = std::max(0, static_cast<int>(std::floor(cy - ry)));
  const int lastRow = std::min(grid.height - 1, static_cast<int>(std::floor(cy + ry)));
  for (int row = firstRow; row <= lastRow; ++row) {
    const double v = std::clamp((row + 0.5 - cy) / ry, -1.0, 1.0);
    const double dx = rx * std::sqrt(1 - v * v);
    plotInside(cx - dx, row + 0.5);
    plotInside(cx + dx, row + 0.5);
  }
}

}  // namespace umbrarium::graphics::detail
