#include "graphics/cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <variant>

#include "graphics/grid_drawing.h"
#include "graphics/palette.h"

namespace umbrarium::graphics {

namespace {

constexpr int kDotColumns = 2, kDotRows = 4;  // dots of one cell
// The braille bit of each dot, by dot row and dot column.
constexpr int kDotBit[kDotRows][kDotColumns] = {
    {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

struct Dot {
  bool lit = false;
  std::uint8_t color = 0;
  int priority = 0;
};

char32_t cellCharacter(char character) {
  const auto code = static_cast<unsigned char>(character);
  if (code == 179) return U'\u2502';
  if (code == 186) return U'\u2551';
  return code < 127 ? static_cast<char32_t>(code) : U'?';
}

}  // namespace

CellPicture braillePicture(const Picture& picture, int columns, int rows) {
  CellPicture cells;
  cells.columns = std::max(columns, 1);
  cells.rows = std::max(rows, 1);
  cells.cells.assign(static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows),
                     PictureCell{});

  // The dot grid of the 4:3 picture: the full height when the width allows.
  int dotsHigh = cells.rows * kDotRows;
  int dotsWide = dotsHigh * 4 / 3;
  if (dotsWide > cells.columns * kDotColumns) {
    dotsWide = cells.columns * kDotColumns;
    dotsHigh = dotsWide * 3 / 4;
  }
  const int pictureColumns = (dotsWide + kDotColumns - 1) / kDotColumns;
  const int pictureRows = (dotsHigh + kDotRows - 1) / kDotRows;
  const int offset = (cells.columns - pictureColumns) / 2;
  const detail::Grid grid{dotsWide, dotsHigh, picture.window()};
  std::vector<Dot> dots(static_cast<std::size_t>(dotsWide) * static_cast<std::size_t>(dotsHigh));
  std::vector<bool> pointDots(dots.size(), false);
  const auto dotIndex = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(dotsWide) +
           static_cast<std::size_t>(x);
  };
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < dotsWide && y < dotsHigh;
  };
  const auto light = [&](int x, int y, int color, int priority) {
    if (!inside(x, y)) return;
    Dot& dot = dots[dotIndex(x, y)];
    if (dot.lit && dot.priority > priority) return;
    dot = Dot{true, static_cast<std::uint8_t>(color), priority};
  };
  const auto cellAt = [&](int row, int column) -> PictureCell& {
    return cells.cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cells.columns) +
                       static_cast<std::size_t>(column - 1)];
  };

  for (const Element& element : picture.elements()) {
    if (const auto* line = std::get_if<Line>(&element)) {
      detail::drawLine(grid, *line,
                       [&](int x, int y) { light(x, y, line->color, line->priority); });
    } else if (const auto* circle = std::get_if<Circle>(&element)) {
      detail::drawCircle(grid, *circle,
                         [&](int x, int y) { light(x, y, circle->color, circle->priority); });
    } else if (const auto* point = std::get_if<Point>(&element)) {
      int x = 0, y = 0;
      if (!detail::pointCell(grid, *point, x, y)) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          touches = touches || (inside(x + dx, y + dy) && pointDots[dotIndex(x + dx, y + dy)]);
        }
      }
      if (touches) continue;
      light(x, y, point->color, point->priority);
      pointDots[dotIndex(x, y)] = true;
    } else if (const auto* shade = std::get_if<Shade>(&element)) {
      if (!shade->colorAt) continue;
      for (int row = 1; row <= pictureRows; ++row) {
        for (int column = 1; column <= pictureColumns; ++column) {
          const double x = grid.worldX((column - 0.5) * kDotColumns);
          const double y = grid.worldY((row - 0.5) * kDotRows);
          const int color = shade->colorAt(x, y);
          if (color > 0 && offset + column <= cells.columns) {
            cellAt(row, offset + column).background = color & 15;
          }
        }
      }
    }
  }

  for (int row = 1; row <= pictureRows && row <= cells.rows; ++row) {
    for (int column = 1; column <= pictureColumns && offset + column <= cells.columns; ++column) {
      int bits = 0, best = -1;
      std::array<int, 16> counts{};
      for (int dotRow = 0; dotRow < kDotRows; ++dotRow) {
        for (int dotColumn = 0; dotColumn < kDotColumns; ++dotColumn) {
          const int x = (column - 1) * kDotColumns + dotColumn, y = (row - 1) * kDotRows + dotRow;
          if (!inside(x, y)) continue;
          const Dot& dot = dots[dotIndex(x, y)];
          if (!dot.lit) continue;
          bits |= kDotBit[dotRow][dotColumn];
          if (dot.priority > best) {
            best = dot.priority;
            counts.fill(0);
          }
          if (dot.priority == best) ++counts[dot.color];
        }
      }
      if (bits == 0) continue;
      PictureCell& cell = cellAt(row, offset + column);
      cell.character = static_cast<char32_t>(0x2800 + bits);
      cell.color =
          static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }
  }

  // Labels: the cell under the label grid's cell, over the dots.
  for (const Label& label : picture.labels()) {
    const int row = static_cast<int>(std::lround(static_cast<double>(label.row - 1) * pictureRows /
                                                 kLabelRows)) +
                    1;
    if (row > cells.rows) continue;
    int column = offset + 1 + (label.column - 1) * dotsWide / kLabelColumns / kDotColumns;
    for (char character : label.text) {
      if (column > cells.columns) break;
      PictureCell& cell = cellAt(row, column);
      cell.character = cellCharacter(character);
      cell.color = label.color;
      ++column;
    }
  }
  return cells;
}

std::string utf8(char32_t character) {
  std::string out;
  const auto code = static_cast<std::uint32_t>(character);
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::string cellPictureText(const CellPicture& cells, int firstRow) {
  std::string out;
  int currentColor = -1, currentBackground = 0;
  for (int row = 1; row <= cells.rows; ++row) {
    out += "\x1b[" + std::to_string(firstRow + row - 1) + ";1H";
    for (int column = 1; column <= cells.columns; ++column) {
      const PictureCell& cell = cells.at(row, column);
      if (cell.background != currentBackground) {
        out += "\x1b[" + std::to_string(sgrForeground(cell.background) + 10) + "m";
        currentBackground = cell.background;
      }
      if (cell.character != U' ' && cell.color != currentColor) {
        out += "\x1b[" + std::to_string(sgrForeground(cell.color)) + "m";
        currentColor = cell.color;
      }
      out += utf8(cell.character);
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace umbrarium::graphics
