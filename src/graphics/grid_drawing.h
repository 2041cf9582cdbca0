// Lines, points and circles of a picture on a grid of square cells (the
// pixels of a raster or the dots of the braille picture) onto which the
// world window is mapped. Shared by the rasterisers; `plot(x, y)` is called
// for every grid cell an element covers, possibly outside the grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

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

// Grid positions are clamped to this distance before they are made whole
// numbers, so that no coordinate, however large, leaves the range of int.
inline constexpr double kFarCell = 1e9;

// The cell that holds a grid position (a number, not NaN).
inline int cellOf(double gridPosition) {
  return static_cast<int>(std::floor(std::clamp(gridPosition, -kFarCell, kFarCell)));
}

// The cell of a single point, false when it lies outside the grid.
inline bool pointCell(const Grid& grid, const Point& point, int& cellX, int& cellY) {
  const double gx = grid.x(point.x), gy = grid.y(point.y);
  if (!grid.inside(gx, gy)) return false;
  cellX = cellOf(gx);
  cellY = cellOf(gy);
  return true;
}

// The cells that hold the two ends of a line, after clipping the segment
// to a margin around the grid (Liang-Barsky), so that far-away end points
// cost nothing; nothing when no part of it comes near the grid.
struct CellSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

inline std::optional<CellSegment> lineCells(const Grid& grid, const Line& line) {
  double ax = grid.x(line.x1), ay = grid.y(line.y1);
  double bx = grid.x(line.x2), by = grid.y(line.y2);
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) {
    return std::nullopt;
  }
  const double minX = -1, minY = -1, maxX = grid.width + 1, maxY = grid.height + 1;
  // Ends far beyond the grid are first moved along the line to the square
  // of kFarCell around it, so that the clipping below works on numbers of a
  // sensible size (the slope is taken from halves, which cannot overflow).
  const double halfDx = bx * 0.5 - ax * 0.5, halfDy = by * 0.5 - ay * 0.5;
  const auto pullIn = [&](double& px, double& py) {
    if (std::abs(px) > kFarCell && halfDx != 0) {
      const double x = std::clamp(px, -kFarCell, kFarCell);
      py += (x - px) * (halfDy / halfDx);
      px = x;
    }
    if (std::abs(py) > kFarCell && halfDy != 0) {
      const double y = std::clamp(py, -kFarCell, kFarCell);
      px += (y - py) * (halfDx / halfDy);
      py = y;
    }
  };
  pullIn(ax, ay);
  pullIn(bx, by);
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) {
    return std::nullopt;
  }
  double t0 = 0, t1 = 1;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - minX, maxX - ax, ay - minY, maxY - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  if (t0 > t1) return std::nullopt;
  const double startX = ax + t0 * dx, startY = ay + t0 * dy;
  const double endX = ax + t1 * dx, endY = ay + t1 * dy;
  if (!std::isfinite(startX) || !std::isfinite(startY) || !std::isfinite(endX) ||
      !std::isfinite(endY)) {
    return std::nullopt;
  }
  return CellSegment{cellOf(startX), cellOf(startY), cellOf(endX), cellOf(endY)};
}

// Bresenham between the cells of lineCells.
template <typename Plot>
void drawLine(const Grid& grid, const Line& line, Plot&& plot) {
  const std::optional<CellSegment> cells = lineCells(grid, line);
  if (!cells) return;
  int x = cells->x1, y = cells->y1;
  const int xEnd = cells->x2, yEnd = cells->y2;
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
    if (grid.inside(gx, gy)) plot(cellOf(gx), cellOf(gy));
  };
  if (rx < 0.5 || ry < 0.5) {
    plotInside(cx, cy);
    return;
  }
  const int firstColumn = std::max(0, cellOf(cx - rx));
  const int lastColumn = std::min(grid.width - 1, cellOf(cx + rx));
  for (int column = firstColumn; column <= lastColumn; ++column) {
    const double u = std::clamp((column + 0.5 - cx) / rx, -1.0, 1.0);
    const double dy = ry * std::sqrt(1 - u * u);
    plotInside(column + 0.5, cy - dy);
    plotInside(column + 0.5, cy + dy);
  }
  const int firstRow = std::max(0, cellOf(cy - ry));
  const int lastRow = std::min(grid.height - 1, cellOf(cy + ry));
  for (int row = firstRow; row <= lastRow; ++row) {
    const double v = std::clamp((row + 0.5 - cy) / ry, -1.0, 1.0);
    const double dx = rx * std::sqrt(1 - v * v);
    plotInside(cx - dx, row + 0.5);
    plotInside(cx + dx, row + 0.5);
  }
}

}  // namespace umbrarium::graphics::detail
