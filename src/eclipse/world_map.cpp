#include "eclipse/world_map.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "eclipse/coastlines.h"
#include "eclipse/drawing.h"
#include "graphics/picture.h"
#include "sky/visibility.h"

namespace umbrarium::eclipse {

namespace {

using sky::EclipseVisibility;
using sky::GeoPoint;

constexpr int kGridColor = 1;
constexpr int kGridLabelColor = 8;
constexpr int kCoastColor = 2;
constexpr int kHorizonColor = 12;
constexpr int kSubLunarColor = 14;
constexpr int kLabelColor = 14;  // as the drawing's date and magnitude

constexpr double kGridStep = 30;         // degrees
constexpr double kGridDotStep = 2;       // degrees between the dots of the grid
constexpr double kEdgeInset = 0.25;      // degrees: under half a pixel of the 640-pixel map
constexpr double kSubLunarRadius = 2.5;  // degrees of the marker's circle
constexpr double kMapLatitude = 90;      // the map's band, degrees either side of the equator

// The label grid: 80 columns of 4.5 degrees, 30 rows of 9 degrees.
constexpr double kCellWidth = (kMapRight - kMapLeft) / graphics::kLabelColumns;
constexpr double kCellHeight = (kMapTop - kMapBottom) / graphics::kLabelRows;

int columnOf(double longitudeEast) {
  return std::clamp(static_cast<int>(std::floor((longitudeEast - kMapLeft) / kCellWidth)) + 1, 1,
                    graphics::kLabelColumns);
}

int rowOf(double latitude) {
  return std::clamp(static_cast<int>(std::floor((kMapTop - latitude) / kCellHeight)) + 1, 1,
                    graphics::kLabelRows);
}

std::string degreesText(int degrees, char positive, char negative) {
  if (degrees == 0) return "0";
  return std::to_string(std::abs(degrees)) + (degrees > 0 ? positive : negative);
}

void drawPolyline(graphics::Picture& picture, const std::vector<GeoPoint>& line, int color,
                  int priority) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    picture.drawLine(line[i - 1].longitudeEast, line[i - 1].latitude, line[i].longitudeEast,
                     line[i].latitude, color, priority);
  }
}

// The shading asks for colours row by row: the arcs of a parallel are worked
// out once per latitude asked.
class VisibilityShade {
 public:
  VisibilityShade(const canon::EclipseRecord& record, double deltaT,
                  const std::vector<double>& instants)
      : moons_(sky::moonAtInstants(record, deltaT, instants)) {}

  int colorAt(double longitudeEast, double latitude) {
    if (std::fabs(latitude) > kMapLatitude || longitudeEast < kMapLeft ||
        longitudeEast > kMapRight) {
      return 0;
    }
    if (!parallel_ || latitude != latitude_) {
      parallel_ = sky::parallelVisibility(moons_, latitude);
      latitude_ = latitude;
    }
    switch (sky::visibilityOnParallel(*parallel_, longitudeEast)) {
      case EclipseVisibility::Whole:
        return kWholeColor;
      case EclipseVisibility::Partly:
        return kPartlyColor;
      case EclipseVisibility::None:
        break;
    }
    return kNoneColor;
  }

 private:
  std::vector<sky::MoonAtInstant> moons_;
  std::optional<sky::ParallelVisibility> parallel_;
  double latitude_ = 0;
};

// A dotted line of the grid from (x1, y1) to (x2, y2), degrees.
void drawGridLine(graphics::Picture& picture, double x1, double y1, double x2, double y2) {
  const int steps = static_cast<int>(std::lround(std::hypot(x2 - x1, y2 - y1) / kGridDotStep));
  for (int k = 0; k <= steps; ++k) {
    picture.drawPoint(x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps, kGridColor,
                      graphics::kGuides);
  }
}

void drawGrid(graphics::Picture& picture) {
  // The right edge drawn just inside the window, on its last pixel column.
  for (double longitude = kMapLeft; longitude <= kMapRight; longitude += kGridStep) {
    const double x = std::min(longitude, kMapRight - kEdgeInset);
    drawGridLine(picture, x, -kMapLatitude, x, kMapLatitude);
  }
  for (double latitude = -kMapLatitude; latitude <= kMapLatitude; latitude += kGridStep) {
    drawGridLine(picture, kMapLeft, latitude, kMapRight - kEdgeInset, latitude);
  }
  // Longitudes under the map, centred on their meridians; latitudes at the
  // left edge, on the row of their parallels.
  const int longitudeRow = rowOf(-kMapLatitude) + 1;
  for (int longitude = -150; longitude <= 150; longitude += static_cast<int>(kGridStep)) {
    const std::string text = degreesText(longitude, 'E', 'W');
    const int column = columnOf(longitude) - static_cast<int>(text.size() - 1) / 2;
    picture.drawText(longitudeRow, column, text, kGridLabelColor);
  }
  for (int latitude = -60; latitude <= 60; latitude += static_cast<int>(kGridStep)) {
    picture.drawText(rowOf(latitude), 1, degreesText(latitude, 'N', 'S'), kGridLabelColor);
  }
}

struct CurveOfInstant {
  std::string_view name;
  double t;
  double labelLatitude;  // the parallel on which the name stands
};

// The horizon curves: each contact's, or the maximum's alone. The names of
// the first and third contacts stand a row above the equator, those of the
// second and fourth a row below, so that close curves keep their names apart.
std::vector<CurveOfInstant> curvesOf(const EclipseCircumstances& circumstances) {
  const double above = kCellHeight, below = -kCellHeight;
  std::vector<CurveOfInstant> curves;
  const auto add = [&](const ContactInstant& instant, std::string_view name, double latitude) {
    if (instant.found) curves.push_back({name, instant.t, latitude});
  };
  add(circumstances.firstContact, "T1", above);
  add(circumstances.totalityBegins, "T2", below);
  add(circumstances.totalityEnds, "T3", above);
  add(circumstances.lastContact, "T4", below);
  if (curves.empty()) add(circumstances.maximum, "Max", above);
  return curves;
}

// Where each curve crosses the parallel of its name, east or west of the
// curve's own sub-lunar point (degrees of longitude, east positive).
struct Crossings {
  std::optional<double> east, west;
};

Crossings crossingsOf(const std::vector<std::vector<GeoPoint>>& pieces, double latitude,
                      double subLunarLongitude) {
  Crossings crossings;
  for (const std::vector<GeoPoint>& piece : pieces) {
    for (std::size_t i = 1; i < piece.size(); ++i) {
      const GeoPoint& a = piece[i - 1];
      const GeoPoint& b = piece[i];
      if ((a.latitude - latitude) * (b.latitude - latitude) > 0 || a.latitude == b.latitude) {
        continue;
      }
      const double fraction = (latitude - a.latitude) / (b.latitude - a.latitude);
      const double longitude = a.longitudeEast + fraction * (b.longitudeEast - a.longitudeEast);
      const double offset = std::fmod(longitude - subLunarLongitude + 540.0, 360.0) - 180.0;
      (offset > 0 ? crossings.east : crossings.west) = longitude;
    }
  }
  return crossings;
}

}  // namespace

std::vector<double> visibilityInstants(const EclipseCircumstances& circumstances) {
  std::vector<double> instants;
  for (const ContactInstant* instant :
       {&circumstances.firstContact, &circumstances.totalityBegins, &circumstances.maximum,
        &circumstances.totalityEnds, &circumstances.lastContact}) {
    if (instant->found) instants.push_back(instant->t);
  }
  return instants;
}

graphics::Picture worldMapPicture(const canon::EclipseRecord& record,
                                  const EclipseCircumstances& circumstances, double deltaT) {
  graphics::Picture picture;
  picture.setWorldWindow(kMapLeft, kMapBottom, kMapRight, kMapTop);

  auto shade = std::make_shared<VisibilityShade>(record, deltaT, visibilityInstants(circumstances));
  picture.shade([shade](double x, double y) { return shade->colorAt(x, y); });

  drawGrid(picture);
  for (const CoastLine& line : coastlines()) {
    drawPolyline(picture, line, kCoastColor, graphics::kOutlines);
  }

  // Every name on the same side of its curve's sub-lunar point: the side
  // where the first curve's name stands nearer the middle of the map.
  std::optional<bool> eastSide;
  for (const CurveOfInstant& curve : curvesOf(circumstances)) {
    const sky::MoonAtInstant moon = sky::moonAtInstant(record, deltaT, curve.t);
    const std::vector<std::vector<GeoPoint>> pieces = sky::horizonCurve(moon);
    for (const std::vector<GeoPoint>& piece : pieces) {
      drawPolyline(picture, piece, kHorizonColor, graphics::kBodies);
    }
    const Crossings crossings =
        crossingsOf(pieces, curve.labelLatitude, sky::subLunarPoint(moon).longitudeEast);
    if (!eastSide && crossings.east && crossings.west) {
      eastSide = std::fabs(*crossings.east) < std::fabs(*crossings.west);
    }
    const std::optional<double> where = eastSide.value_or(true)
                                            ? (crossings.east ? crossings.east : crossings.west)
                                            : (crossings.west ? crossings.west : crossings.east);
    if (!where) continue;
    // Just east of the curve, within the map.
    const int column = std::min(columnOf(*where) + 1,
                                graphics::kLabelColumns + 1 - static_cast<int>(curve.name.size()));
    picture.drawText(rowOf(curve.labelLatitude), column, curve.name, kHorizonColor);
  }

  const GeoPoint under = sky::subLunarPoint(sky::moonAtInstant(record, deltaT, circumstances.tMax));
  if (std::isfinite(under.longitudeEast) && std::isfinite(under.latitude)) {
    picture.drawCircle(under.longitudeEast, under.latitude, kSubLunarRadius, kSubLunarColor,
                       graphics::kBodies);
    picture.drawPoint(under.longitudeEast, under.latitude, kSubLunarColor, graphics::kBodies);
  }

  // The date of the maximum where the drawing has it, the kind where the
  // drawing has the magnitude (moved left as far as a longer text needs).
  picture.drawText(2, 1, maximumDateLabel(circumstances), kLabelColor);
  const std::string kind = kindText(record.kind);
  picture.drawText(2, std::min(63, graphics::kLabelColumns + 1 - static_cast<int>(kind.size())),
                   kind, kLabelColor);
  return picture;
}

void showWorldMap(console::Console& console, const canon::EclipseRecord& record,
                  const EclipseCircumstances& circumstances, double deltaT) {
  showPictureUntilEnter(console, worldMapPicture(record, circumstances, deltaT));
}

}  // namespace umbrarium::eclipse
