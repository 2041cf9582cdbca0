#include "graphics/cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <variant>

#include "graphics/grid_drawing.h"
#include "graphics/palette.h"
#include "numbers/angle_units.h"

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
  char shape = ' ';  // for the text picture: the stroke's direction, or a point
};

// The stroke character of a direction on the screen (x to the right, y up):
// -, /, | or \.
char strokeOf(double screenX, double screenY) {
  double degrees = numbers::degreesOf(std::atan2(screenY, screenX));
  if (degrees < 0) degrees += 180;
  if (degrees >= 180) degrees -= 180;
  if (degrees < 22.5 || degrees >= 157.5) return '-';
  if (degrees < 67.5) return '/';
  if (degrees < 112.5) return '|';
  return '\\';
}

// A picture painted on a grid of dots, `dotColumns` x `dotRows` of them per
// character cell, over the 4:3 part of the cells, centred across them.
class DotCanvas {
 public:
  DotCanvas(const Picture& picture, CellPicture& cells, int dotColumns, int dotRows)
      : picture_(picture), cells_(cells), dotColumns_(dotColumns), dotRows_(dotRows) {
    // Cells are twice as high as wide: the full height when the width allows.
    dotsHigh_ = cells.rows * dotRows;
    dotsWide_ = cells.rows * 8 * dotColumns / 3;
    if (dotsWide_ > cells.columns * dotColumns) {
      dotsWide_ = cells.columns * dotColumns;
      dotsHigh_ = dotsWide_ * 3 * dotRows / (8 * dotColumns);
    }
    pictureColumns_ = (dotsWide_ + dotColumns - 1) / dotColumns;
    pictureRows_ = std::min(cells.rows, (dotsHigh_ + dotRows - 1) / dotRows);
    offset_ = (cells.columns - pictureColumns_) / 2;
    grid_ = detail::Grid{dotsWide_, dotsHigh_, picture.window()};
    dots_.assign(static_cast<std::size_t>(dotsWide_) * static_cast<std::size_t>(dotsHigh_), Dot{});
    pointDots_.assign(dots_.size(), false);
    for (const Element& element : picture.elements()) paint(element);
  }

  int pictureColumns() const { return pictureColumns_; }
  int pictureRows() const { return pictureRows_; }
  int offset() const { return offset_; }
  // The dot (x, y) of the cell at row and column of the picture, from 1.
  const Dot* dot(int row, int column, int x, int y) const {
    const int dotX = (column - 1) * dotColumns_ + x, dotY = (row - 1) * dotRows_ + y;
    return inside(dotX, dotY) ? &dots_[index(dotX, dotY)] : nullptr;
  }
  PictureCell& cell(int row, int column) {
    return cells_
        .cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cells_.columns) +
               static_cast<std::size_t>(offset_ + column - 1)];
  }

  // The labels as characters, each on the row and from the column that lie
  // under its cell of the label grid, over whatever was drawn there.
  void writeLabels() {
    for (const Label& label : picture_.labels()) {
      const int row = static_cast<int>(std::lround(static_cast<double>(label.row - 1) *
                                                   pictureRows_ / kLabelRows)) +
                      1;
      if (row > cells_.rows) continue;
      // Moved left as far as it needs to end within the row, where it can.
      const int length = static_cast<int>(label.text.size());
      int column = offset_ + 1 + (label.column - 1) * dotsWide_ / kLabelColumns / dotColumns_;
      column = std::max(1, std::min(column, cells_.columns + 1 - length));
      for (char character : label.text) {
        if (column > cells_.columns) break;
        PictureCell& target = cells_.cells[static_cast<std::size_t>(row - 1) *
                                               static_cast<std::size_t>(cells_.columns) +
                                           static_cast<std::size_t>(column - 1)];
        target.character = labelCharacter(character);
        target.color = label.color;
        target.background = 0;  // on a black ground, as in the pixel pictures
        ++column;
      }
    }
  }

 private:
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < dotsWide_ && y < dotsHigh_; }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(dotsWide_) +
           static_cast<std::size_t>(x);
  }
  // A world direction as a direction on the screen, where the picture is 4:3.
  char stroke(double worldX, double worldY) const {
    const WorldWindow& window = picture_.window();
    return strokeOf(worldX / (window.right - window.left) * 4,
                    worldY / (window.top - window.bottom) * 3);
  }
  void light(int x, int y, int color, int priority, char shape) {
    if (!inside(x, y)) return;
    Dot& dot = dots_[index(x, y)];
    if (dot.lit && dot.priority > priority) return;
    dot = Dot{true, static_cast<std::uint8_t>(color), priority, shape};
  }

  void paint(const Element& element) {
    if (const auto* line = std::get_if<Line>(&element)) {
      const char shape = stroke(line->x2 - line->x1, line->y2 - line->y1);
      detail::drawLine(grid_, *line,
                       [&](int x, int y) { light(x, y, line->color, line->priority, shape); });
    } else if (const auto* circle = std::get_if<Circle>(&element)) {
      // Each dot's stroke runs along the circle: across its radius.
      detail::drawCircle(grid_, *circle, [&](int x, int y) {
        const double dx = grid_.worldX(x + 0.5) - circle->centerX;
        const double dy = grid_.worldY(y + 0.5) - circle->centerY;
        light(x, y, circle->color, circle->priority, stroke(-dy, dx));
      });
    } else if (const auto* point = std::get_if<Point>(&element)) {
      int x = 0, y = 0;
      if (!detail::pointCell(grid_, *point, x, y)) return;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (inside(x + dx, y + dy) && pointDots_[index(x + dx, y + dy)]) return;
        }
      }
      light(x, y, point->color, point->priority, '.');
      pointDots_[index(x, y)] = true;
    } else if (const auto* shade = std::get_if<Shade>(&element)) {
      if (!shade->colorAt) return;
      for (int row = 1; row <= pictureRows_; ++row) {
        for (int column = 1; column <= pictureColumns_ && offset_ + column <= cells_.columns;
             ++column) {
          const int color = shade->colorAt(grid_.worldX((column - 0.5) * dotColumns_),
                                           grid_.worldY((row - 0.5) * dotRows_));
          if (color > 0) cell(row, column).background = color & 15;
        }
      }
    }
  }

  const Picture& picture_;
  CellPicture& cells_;
  int dotColumns_, dotRows_;
  int dotsWide_ = 0, dotsHigh_ = 0, pictureColumns_ = 0, pictureRows_ = 0, offset_ = 0;
  detail::Grid grid_;
  std::vector<Dot> dots_;
  std::vector<bool> pointDots_;
};

CellPicture emptyCells(int columns, int rows) {
  CellPicture cells;
  cells.columns = std::max(columns, 1);
  cells.rows = std::max(rows, 1);
  cells.cells.assign(static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows),
                     PictureCell{});
  return cells;
}

}  // namespace

char32_t labelCharacter(char character) {
  const auto code = static_cast<unsigned char>(character);
  if (code == 179) return U'\u2502';
  if (code == 186) return U'\u2551';
  if (code == 241) return U'\u00B1';
  return code < 127 ? static_cast<char32_t>(code) : U'?';
}

CellPicture braillePicture(const Picture& picture, int columns, int rows) {
  CellPicture cells = emptyCells(columns, rows);
  DotCanvas canvas(picture, cells, kDotColumns, kDotRows);
  for (int row = 1; row <= canvas.pictureRows(); ++row) {
    for (int column = 1;
         column <= canvas.pictureColumns() && canvas.offset() + column <= cells.columns; ++column) {
      int bits = 0, best = -1;
      std::array<int, 16> counts{};
      for (int dotRow = 0; dotRow < kDotRows; ++dotRow) {
        for (int dotColumn = 0; dotColumn < kDotColumns; ++dotColumn) {
          const Dot* dot = canvas.dot(row, column, dotColumn, dotRow);
          if (dot == nullptr || !dot->lit) continue;
          bits |= kDotBit[dotRow][dotColumn];
          if (dot->priority > best) {
            best = dot->priority;
            counts.fill(0);
          }
          if (dot->priority == best) ++counts[dot->color];
        }
      }
      if (bits == 0) continue;
      PictureCell& cell = canvas.cell(row, column);
      cell.character = static_cast<char32_t>(0x2800 + bits);
      cell.color =
          static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      if (cell.background != 0) cell.color = colorShownOn(cell.color, cell.background);
    }
  }
  canvas.writeLabels();
  return cells;
}

CellPicture strokePicture(const Picture& picture, int columns, int rows) {
  CellPicture cells = emptyCells(columns, rows);
  DotCanvas canvas(picture, cells, 1, 1);
  for (int row = 1; row <= canvas.pictureRows(); ++row) {
    for (int column = 1;
         column <= canvas.pictureColumns() && canvas.offset() + column <= cells.columns; ++column) {
      const Dot* dot = canvas.dot(row, column, 0, 0);
      if (dot == nullptr || !dot->lit) continue;
      PictureCell& cell = canvas.cell(row, column);
      cell.character = static_cast<char32_t>(dot->shape);
      cell.color = dot->color;
      if (cell.background != 0) cell.color = colorShownOn(cell.color, cell.background);
    }
  }
  canvas.writeLabels();
  return cells;
}

void appendUtf8(std::string& out, char32_t character) {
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
}

std::string utf8(char32_t character) {
  std::string out;
  appendUtf8(out, character);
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
      appendUtf8(out, cell.character);
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace umbrarium::graphics
