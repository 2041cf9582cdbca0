/*
 * Records drawing calls as elements in call order, folding colours onto the palette on the way in.
 * Nothing is drawn here: renderers later walk elements() and read window().
 */
#include "graphics/picture.h"

#include <utility>

#include "graphics/palette.h"
#include "graphics/text_codes.h"

namespace umbrarium::graphics {

void Picture::setWorldWindow(double left, double bottom, double right, double top) {
  window_ = WorldWindow{left, bottom, right, top};
}

void Picture::drawLine(double x1, double y1, double x2, double y2, int color, int priority) {
  elements_.emplace_back(Line{x1, y1, x2, y2, paletteColor(color), priority});
}

void Picture::drawPoint(double x, double y, int color, int priority) {
  elements_.emplace_back(Point{x, y, paletteColor(color), priority});
}

void Picture::drawCircle(double centerX, double centerY, double radius, int color, int priority) {
  elements_.emplace_back(Circle{centerX, centerY, radius, paletteColor(color), priority});
}

void Picture::drawText(int row, int column, std::string_view text, int color) {
  // Text outside the grid is dropped whole. Text starting at column 75 has room for 6 characters,
  // so a longer string loses its tail.
  if (row < 1 || row > kLabelRows || column < 1 || column > kLabelColumns) return;
  const auto room = static_cast<std::size_t>(kLabelColumns - column + 1);
  if (text.size() > room) text = text.substr(0, room);
  // Checked after cutting, so an empty string never becomes a label.
  if (text.empty()) return;
  elements_.emplace_back(Label{row, column, printableCodes(text), paletteColor(color)});
}

void Picture::shade(std::function<int(double x, double y)> colorAt, int priority) {
  elements_.emplace_back(Shade{std::move(colorAt), priority});
}

std::vector<Label> Picture::labels() const {
  std::vector<Label> labels;
  for (const Element& element : elements_) {
    // Labels are copied, so the returned list does not change with later drawing.
    if (const auto* label = std::get_if<Label>(&element)) labels.push_back(*label);
  }
  return labels;
}

}  // namespace umbrarium::graphics
