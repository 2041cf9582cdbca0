#include "pictures/world_map.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "canon/calendar.h"
#include "pictures/coastlines.h"
#include "pictures/drawing.h"
#include "graphics/picture.h"
#include "sky/verdict_range.h"
#include "sky/visibility.h"

namespace umbrarium::pictures {

namespace {

using sky::EclipseVisibility;
using sky::GeoPoint;

constexpr int kGridColor = 9;
constexpr int kGridLabelColor = 7;
constexpr int kCoastColor = 2;
constexpr int kUmbralColor = 12;     // the curves of the umbral contacts and the maximum
constexpr int kPenumbralColor = 13;  // the curves of the penumbral contacts
constexpr int kSubLunarColor = 6;  // brown: it stands on white
constexpr int kLabelColor = 14;  // as the drawing's date and magnitude
constexpr int kLegendColor = 7;
constexpr int kPlaceColor = 0;  // black: it shows on every shade
constexpr int kPlaceLabelColor = 15;
constexpr int kUncertainColor = 0;   // black dots: they show on every shade
constexpr int kUncertainSwatchColor = kWholeColor;

constexpr double kGridStep = 30;         // degrees
constexpr double kGridDotStep = 2;       // degrees between the dots of the grid
constexpr double kEdgeInset = 0.25;      // degrees: under half a pixel of the 640-pixel map
constexpr double kSubLunarRadius = 2.5;  // degrees of the marker's circle
constexpr double kMapLatitude = 90;      // the map's band, degrees either side of the equator
constexpr double kMapHalfWidth = 180;    // degrees either side of the centre
constexpr double kMinimumHalfHeight = 135;  // the band and 45 degrees above and below it
constexpr double kStippleStep = 2;       // degrees between the dots of the uncertain band
// Delta T's span (kDeltaTSigmaSpan standard errors) from which the map marks
// where it could change the shade, seconds: a minute is a quarter of a
// degree, half a pixel of the 640-pixel map.
constexpr double kUncertainBandFromSeconds = 60;

// Longitudes from -180 up to but not including 180 (degrees).
double wrapLongitude(double degrees) {
  return std::fmod(std::fmod(degrees + 180.0, 360.0) + 360.0, 360.0) - 180.0;
}

// The cells of the label grid in the map's world coordinates (degrees).
struct LabelGrid {
  explicit LabelGrid(const MapFrame& frame)
      : frame(frame),
        cellWidth(2 * frame.halfWidth / graphics::kLabelColumns),
        cellHeight(2 * frame.halfHeight / graphics::kLabelRows) {}

  int columnOf(double x) const {
    return std::clamp(static_cast<int>(std::floor((x + frame.halfWidth) / cellWidth)) + 1, 1,
                      graphics::kLabelColumns);
  }
  int rowOf(double latitude) const {
    return std::clamp(static_cast<int>(std::floor((frame.halfHeight - latitude) / cellHeight)) + 1,
                      1, graphics::kLabelRows);
  }
  double left(int column) const { return -frame.halfWidth + (column - 1) * cellWidth; }
  double top(int row) const { return frame.halfHeight - (row - 1) * cellHeight; }
  double middleOfRow(int row) const { return top(row) - cellHeight / 2; }

  // The rows of the layout: the band's first and last, and those above and
  // under it.
  int bandTop() const { return rowOf(kMapLatitude - cellHeight / 2); }
  int bandBottom() const { return rowOf(-kMapLatitude + cellHeight / 2); }
  int titleRow() const { return bandTop() - 4; }
  int timesRow() const { return bandTop() - 2; }
  int longitudeRow() const { return bandBottom() + 1; }
  int firstLegendRow() const { return bandBottom() + 2; }
  int curveLegendRow() const { return bandBottom() + 3; }
  // The band of Delta T's uncertainty is named just above the map, under
  // the contact times it also makes uncertain: the rows under the map are
  // full where the label grid's 30 rows fall on 24 rows of the terminal.
  int uncertainLegendRow() const { return bandTop() - 1; }
  int lastLegendRow() const { return bandBottom() + 5; }
  // The row just under the equator.
  int equatorRow() const { return rowOf(-cellHeight / 2); }
  // The columns where the legend's two halves begin: the map's left edge
  // and its middle.
  int leftColumn() const { return columnOf(-kMapHalfWidth + cellWidth / 2); }
  int middleColumn() const { return columnOf(cellWidth / 2); }

  MapFrame frame;
  double cellWidth, cellHeight;
};

std::string degreesText(int degrees, char positive, char negative) {
  if (degrees == 0 || degrees == 180) return std::to_string(degrees);
  return std::to_string(std::abs(degrees)) + (degrees > 0 ? positive : negative);
}

// A line of longitudes east of Greenwich and latitudes in the map's x, cut
// where it crosses the map's edges.
std::vector<std::vector<GeoPoint>> onMap(const MapFrame& frame, const std::vector<GeoPoint>& line) {
  std::vector<GeoPoint> shifted;
  shifted.reserve(line.size());
  for (const GeoPoint& point : line) {
    shifted.push_back({mapX(frame, point.longitudeEast), point.latitude});
  }
  return sky::cutAtAntimeridian(shifted);
}

void drawPolyline(graphics::Picture& picture, const std::vector<GeoPoint>& line, int color,
                  int priority) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    picture.drawLine(line[i - 1].longitudeEast, line[i - 1].latitude, line[i].longitudeEast,
                     line[i].latitude, color, priority);
  }
}

// A swatch of the legend: two cells of the label grid filled with a shade.
struct Swatch {
  int row, column, color;
};

// The shading asks for colours row by row: the arcs of a parallel are worked
// out once per latitude asked.
class VisibilityShade {
 public:
  VisibilityShade(const canon::EclipseRecord& record, double deltaT,
                  const std::vector<double>& instants, const LabelGrid& grid,
                  std::vector<Swatch> swatches)
      : moons_(sky::moonAtInstants(record, deltaT, instants)),
        grid_(grid),
        swatches_(std::move(swatches)) {}

  int colorAt(double x, double latitude) {
    if (std::fabs(latitude) > kMapLatitude || x < -kMapHalfWidth || x > kMapHalfWidth) {
      return swatchAt(x, latitude);
    }
    if (!parallel_ || latitude != latitude_) {
      parallel_ = sky::parallelVisibility(moons_, latitude);
      latitude_ = latitude;
    }
    switch (sky::visibilityOnParallel(
        *parallel_, wrapLongitude(x + grid_.frame.centreLongitudeEast))) {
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
  int swatchAt(double x, double y) const {
    for (const Swatch& swatch : swatches_) {
      if (y <= grid_.top(swatch.row) && y > grid_.top(swatch.row + 1) &&
          x >= grid_.left(swatch.column) && x < grid_.left(swatch.column + 2)) {
        return swatch.color;
      }
    }
    return 0;
  }

  std::vector<sky::MoonAtInstant> moons_;
  LabelGrid grid_;
  std::vector<Swatch> swatches_;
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

// The meridians every 30 degrees of longitude east of Greenwich and the
// map's two edges, the parallels every 30 degrees, and their labels.
void drawGrid(graphics::Picture& picture, const LabelGrid& grid) {
  const double rightEdge = kMapHalfWidth - kEdgeInset;  // on the last pixel column at 640
  drawGridLine(picture, -kMapHalfWidth, -kMapLatitude, -kMapHalfWidth, kMapLatitude);
  drawGridLine(picture, rightEdge, -kMapLatitude, rightEdge, kMapLatitude);
  for (int longitude = -150; longitude <= 180; longitude += static_cast<int>(kGridStep)) {
    const double x = mapX(grid.frame, longitude);
    if (std::fabs(x) < kMapHalfWidth - 1) {
      drawGridLine(picture, x, -kMapLatitude, x, kMapLatitude);
    }
    // Under the map, centred on the meridian, away from the edges.
    const std::string text = degreesText(longitude, 'E', 'W');
    if (std::fabs(x) > kMapHalfWidth - 3 * grid.cellWidth) continue;
    const int column = grid.columnOf(x) - static_cast<int>(text.size() - 1) / 2;
    picture.drawText(grid.longitudeRow(), column, text, kGridLabelColor);
  }
  for (double latitude = -kMapLatitude; latitude <= kMapLatitude; latitude += kGridStep) {
    drawGridLine(picture, -kMapHalfWidth, latitude, rightEdge, latitude);
  }
  // Latitudes on the row of their parallels, left of the map where the
  // picture leaves room, else just inside its left edge.
  for (int latitude = -60; latitude <= 60; latitude += static_cast<int>(kGridStep)) {
    const std::string text = degreesText(latitude, 'N', 'S');
    const int inside = grid.leftColumn();
    const int outside = inside - static_cast<int>(text.size()) - 1;
    picture.drawText(grid.rowOf(latitude), outside >= 1 ? outside : inside, text,
                     kGridLabelColor);
  }
}

// A horizon curve: the instant, its name as the data screen gives it, its
// colour and the row on which its names stand. Each curve has a row of its
// own about the equator, so that close curves keep their names apart.
struct CurveOfInstant {
  std::string_view name;
  double t;
  int color;
  int rowFromEquator;
  std::string timeText;
};

// The curves in the order of their instants: P1, U1, U2, U3, U4, P4, with
// the maximum's in place of the umbral contacts for an eclipse without them.
std::vector<CurveOfInstant> curvesOf(const EclipseCircumstances& circumstances) {
  std::vector<CurveOfInstant> curves;
  const auto name = [](sky::InstantName instant) { return sky::instantNaming(instant).name; };
  const auto addPenumbral = [&](sky::InstantName instant, int row) {
    const sky::EclipseInstant* contact = circumstances.report.instant(instant);
    if (contact == nullptr) return;
    curves.push_back(
        {name(instant), contact->time.hoursTT, kPenumbralColor, row,
         canon::formatHoursMinutes(contact->time.hoursOfDay(sky::TimeScale::Universal))});
  };
  const auto add = [&](const ContactInstant& contact, sky::InstantName instant, int row) {
    if (contact.found) {
      curves.push_back({name(instant), contact.t, kUmbralColor, row, contact.timeText});
    }
  };
  addPenumbral(sky::InstantName::P1, -4);
  add(circumstances.firstContact, sky::InstantName::U1, -3);
  add(circumstances.totalityBegins, sky::InstantName::U2, -1);
  add(circumstances.totalityEnds, sky::InstantName::U3, 0);
  add(circumstances.lastContact, sky::InstantName::U4, 1);
  if (!circumstances.firstContact.found) add(circumstances.maximum, sky::InstantName::Max, -1);
  addPenumbral(sky::InstantName::P4, 2);
  return curves;
}

// Where a curve (in the map's x) crosses a parallel, east and west of the
// curve's own sub-lunar point: the setting and the rising side.
struct Crossings {
  std::optional<double> east, west;
};

Crossings crossingsOf(const std::vector<std::vector<GeoPoint>>& pieces, double latitude,
                      double subLunarX) {
  Crossings crossings;
  for (const std::vector<GeoPoint>& piece : pieces) {
    for (std::size_t i = 1; i < piece.size(); ++i) {
      const GeoPoint& a = piece[i - 1];
      const GeoPoint& b = piece[i];
      if ((a.latitude - latitude) * (b.latitude - latitude) > 0 || a.latitude == b.latitude) {
        continue;
      }
      const double fraction = (latitude - a.latitude) / (b.latitude - a.latitude);
      const double x = a.longitudeEast + fraction * (b.longitudeEast - a.longitudeEast);
      (wrapLongitude(x - subLunarX) > 0 ? crossings.east : crossings.west) = x;
    }
  }
  return crossings;
}

// The curve's name just east of each of its crossings, within the map.
void nameCurve(graphics::Picture& picture, const LabelGrid& grid, const CurveOfInstant& curve,
               const Crossings& crossings) {
  const int row = grid.equatorRow() + curve.rowFromEquator;
  const int lastColumn = grid.columnOf(kMapHalfWidth - grid.cellWidth / 2);
  for (const std::optional<double>& where : {crossings.west, crossings.east}) {
    if (!where) continue;
    const int column = std::min(grid.columnOf(*where) + 1,
                                lastColumn + 1 - static_cast<int>(curve.name.size()));
    picture.drawText(row, column, curve.name, curve.color);
  }
}

// Above the map: the date of the maximum and the kind, the time of the
// maximum at the right; the contact times in the curves' colours.
void drawHeading(graphics::Picture& picture, const LabelGrid& grid,
                 const canon::EclipseRecord& record, const EclipseCircumstances& circumstances,
                 const std::vector<CurveOfInstant>& curves) {
  const int left = grid.leftColumn();
  const int right = grid.columnOf(kMapHalfWidth - grid.cellWidth / 2);
  picture.drawText(grid.titleRow(), left,
                   maximumDateLabel(circumstances) + "  " + kindText(record.kind), kLabelColor);
  if (circumstances.maximum.found) {
    const std::string maximum = "Max " + circumstances.maximum.timeText + " UT";
    picture.drawText(grid.titleRow(), right + 1 - static_cast<int>(maximum.size()), maximum,
                     kLabelColor);
  }

  // Six times of 8 characters across the map's columns, 12 apart where
  // they allow it.
  int column = left;
  picture.drawText(grid.timesRow(), column, "UT", kLegendColor);
  column += 4;
  const int step = std::clamp((right - column + 1) / 6, 9, 12);
  for (const CurveOfInstant& curve : curves) {
    if (curve.name == "Max") continue;
    picture.drawText(grid.timesRow(), column, std::string(curve.name) + " " + curve.timeText,
                     curve.color);
    column += step;
  }
}

// Under the map: the shades, the curves and the marker, each named.
void drawLegend(graphics::Picture& picture, const LabelGrid& grid, bool umbral) {
  const int left = grid.leftColumn(), middle = grid.middleColumn();
  const int first = grid.firstLegendRow(), last = grid.lastLegendRow();
  picture.drawText(first, left + 3, kWholeLegend, kLegendColor);
  picture.drawText(first, middle + 3, kPartlyLegend, kLegendColor);
  picture.drawText(last, left + 3, kNoneLegend, kLegendColor);

  // The curves: a short stroke in each colour and its names.
  const int curveRow = grid.curveLegendRow();
  const double y = grid.middleOfRow(curveRow);
  const auto stroke = [&](int column, int color) {
    picture.drawLine(grid.left(column) + grid.cellWidth / 4, y,
                     grid.left(column + 2) - grid.cellWidth / 4, y, color, graphics::kBodies);
  };
  stroke(left, kUmbralColor);
  picture.drawText(curveRow, left + 3,
                   umbral ? "U1 to U4: umbral contacts" : "Max: maximum of the eclipse",
                   kLegendColor);
  stroke(middle, kPenumbralColor);
  picture.drawText(curveRow, middle + 3, "P1, P4: penumbral contacts", kLegendColor);

  // The marker, as on the map.
  const double x = grid.left(middle) + grid.cellWidth;
  const double markerY = grid.middleOfRow(last);
  picture.drawCircle(x, markerY, kSubLunarRadius, kSubLunarColor, graphics::kBodies);
  picture.drawPoint(x, markerY, kSubLunarColor, graphics::kBodies);
  picture.drawText(last, middle + 3, kMarkerLegend, kLegendColor);
}

// Where Delta T within its span could change the shade: a dot every
// kStippleStep degrees, the rows staggered by half a step, at each place
// whose shade differs somewhere within `halfWidthDegrees` of longitude.
void drawUncertainBand(graphics::Picture& picture, const MapFrame& frame,
                       const std::vector<sky::MoonAtInstant>& moons, double halfWidthDegrees) {
  int row = 0;
  for (double latitude = kMapLatitude - kStippleStep / 2; latitude > -kMapLatitude;
       latitude -= kStippleStep, ++row) {
    const sky::ParallelVisibility parallel = sky::parallelVisibility(moons, latitude);
    const double first = -kMapHalfWidth + kStippleStep / 2 + (row % 2) * kStippleStep / 2;
    for (double x = first; x < kMapHalfWidth; x += kStippleStep) {
      if (sky::visibilityChangesNear(parallel, wrapLongitude(x + frame.centreLongitudeEast),
                                     halfWidthDegrees)) {
        picture.drawPoint(x, latitude, kUncertainColor, graphics::kGuides);
      }
    }
  }
}

// The band's line of the legend: its swatch dotted as the band, and the
// span of Delta T in minutes ("±" is code page 437's byte 241).
void drawUncertainLegend(graphics::Picture& picture, const LabelGrid& grid, long minutes) {
  const int row = grid.uncertainLegendRow(), column = grid.leftColumn();
  const double top = grid.top(row), bottom = grid.top(row + 1);
  const double left = grid.left(column), right = grid.left(column + 2);
  int line = 0;
  for (double y = top - kStippleStep / 2; y > bottom; y -= kStippleStep, ++line) {
    for (double x = left + kStippleStep / 2 + (line % 2) * kStippleStep / 2; x < right;
         x += kStippleStep) {
      picture.drawPoint(x, y, kUncertainColor, graphics::kGuides);
    }
  }
  picture.drawText(row, column + 3,
                   "uncertain with Delta T \xF1 " +
                       std::to_string(std::lround(sky::kDeltaTSigmaSpan)) + " sigma, \xF1 " +
                       std::to_string(minutes) + " min",
                   kLegendColor);
}

// The marked place: a ring and a cross in black, which shows on every
// shade, and its name in the cells just east of it.
void markPlace(graphics::Picture& picture, const LabelGrid& grid, const MarkedPlace& place) {
  const double x = mapX(grid.frame, place.longitudeEast), y = place.latitude;
  constexpr double kArm = 3.5, kRing = 2.0;  // degrees
  picture.drawLine(x - kArm, y, x + kArm, y, kPlaceColor, graphics::kBodies);
  picture.drawLine(x, y - kArm, x, y + kArm, kPlaceColor, graphics::kBodies);
  picture.drawCircle(x, y, kRing, kPlaceColor, graphics::kBodies);
  if (place.name.empty()) return;
  // East of the mark, else west of it, on its row or the rows above and
  // under: the first place that covers no other label and stays on the map.
  const int firstColumn = grid.leftColumn();
  const int lastColumn = grid.columnOf(kMapHalfWidth - grid.cellWidth / 2);
  const int length = static_cast<int>(place.name.size());
  const int row = grid.rowOf(y), column = grid.columnOf(x);
  const std::vector<graphics::Label> labels = picture.labels();
  const auto free = [&](int atRow, int atColumn) {
    if (atColumn < firstColumn || atColumn + length - 1 > lastColumn) return false;
    return std::none_of(labels.begin(), labels.end(), [&](const graphics::Label& label) {
      return label.row == atRow && label.column <= atColumn + length &&
             atColumn <= label.column + static_cast<int>(label.text.size());
    });
  };
  for (const int atRow : {row, row - 1, row + 1}) {
    for (const int atColumn : {column + 1, column - length}) {
      if (free(atRow, atColumn)) {
        picture.drawText(atRow, atColumn, place.name, kPlaceLabelColor);
        return;
      }
    }
  }
  picture.drawText(row, std::clamp(column + 1, 1, std::max(1, lastColumn + 1 - length)),
                   place.name, kPlaceLabelColor);
}

}  // namespace

MapFrame mapFrame(double centreLongitudeEast, double widthOverHeight) {
  MapFrame frame;
  frame.centreLongitudeEast =
      std::isfinite(centreLongitudeEast) ? wrapLongitude(centreLongitudeEast) : 0;
  if (!(widthOverHeight > 0) || !std::isfinite(widthOverHeight)) widthOverHeight = 4.0 / 3.0;
  frame.halfHeight = std::max(kMinimumHalfHeight, kMapHalfWidth / widthOverHeight);
  frame.halfWidth = frame.halfHeight * widthOverHeight;
  return frame;
}

double mapX(const MapFrame& frame, double longitudeEast) {
  return wrapLongitude(longitudeEast - frame.centreLongitudeEast);
}

double mapCentreLongitude(const EclipseCircumstances& circumstances) {
  const double longitude = circumstances.report.subLunar.longitudeEast;
  return std::isfinite(longitude) ? longitude : 0;
}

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
                                  const EclipseCircumstances& circumstances, double deltaT,
                                  double widthOverHeight, const std::optional<MarkedPlace>& place) {
  const MapFrame frame =
      mapFrame(mapCentreLongitude(circumstances), widthOverHeight);
  const LabelGrid grid(frame);
  graphics::Picture picture;
  picture.setWorldWindow(-frame.halfWidth, -frame.halfHeight, frame.halfWidth, frame.halfHeight);

  // Delta T's span, when it moves the shades by more than a minute.
  const double uncertainSpan =
      sky::kDeltaTSigmaSpan * circumstances.report.deltaTSigmaSeconds;
  const bool uncertain = uncertainSpan > kUncertainBandFromSeconds;

  const int left = grid.leftColumn(), middle = grid.middleColumn();
  std::vector<Swatch> swatches = {{grid.firstLegendRow(), left, kWholeColor},
                                  {grid.firstLegendRow(), middle, kPartlyColor},
                                  {grid.lastLegendRow(), left, kNoneColor}};
  if (uncertain) swatches.push_back({grid.uncertainLegendRow(), left, kUncertainSwatchColor});
  const std::vector<double> instants = visibilityInstants(circumstances);
  auto shade = std::make_shared<VisibilityShade>(record, deltaT, instants, grid,
                                                 std::move(swatches));
  picture.shade([shade](double x, double y) { return shade->colorAt(x, y); });

  drawGrid(picture, grid);
  if (uncertain) {
    drawUncertainBand(picture, frame, sky::moonAtInstants(record, deltaT, instants),
                      uncertainSpan * sky::kEarthRotationDegreesPerSecond);
    drawUncertainLegend(picture, grid, std::lround(uncertainSpan / 60));
  }
  for (const CoastLine& line : coastlines()) {
    for (const std::vector<GeoPoint>& piece : onMap(frame, line)) {
      drawPolyline(picture, piece, kCoastColor, graphics::kOutlines);
    }
  }

  const std::vector<CurveOfInstant> curves = curvesOf(circumstances);
  for (const CurveOfInstant& curve : curves) {
    const sky::MoonAtInstant moon = sky::moonAtInstant(record, deltaT, curve.t);
    std::vector<std::vector<GeoPoint>> pieces;
    for (const std::vector<GeoPoint>& piece : sky::horizonCurve(moon)) {
      for (std::vector<GeoPoint>& part : onMap(frame, piece)) pieces.push_back(std::move(part));
    }
    for (const std::vector<GeoPoint>& piece : pieces) {
      drawPolyline(picture, piece, curve.color, graphics::kBodies);
    }
    const double row = grid.equatorRow() + curve.rowFromEquator;
    nameCurve(picture, grid, curve,
              crossingsOf(pieces, grid.middleOfRow(static_cast<int>(row)),
                          mapX(frame, sky::subLunarPoint(moon).longitudeEast)));
  }

  const GeoPoint under = circumstances.report.subLunar;
  if (std::isfinite(under.longitudeEast) && std::isfinite(under.latitude)) {
    const double x = mapX(frame, under.longitudeEast);
    picture.drawCircle(x, under.latitude, kSubLunarRadius, kSubLunarColor, graphics::kBodies);
    picture.drawPoint(x, under.latitude, kSubLunarColor, graphics::kBodies);
  }

  if (place && std::isfinite(place->longitudeEast) && std::isfinite(place->latitude)) {
    markPlace(picture, grid, *place);
  }
  drawHeading(picture, grid, record, circumstances, curves);
  drawLegend(picture, grid, circumstances.firstContact.found);
  return picture;
}

}  // namespace umbrarium::pictures
