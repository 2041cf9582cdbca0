#include "pictures/drawing.h"

#include <cmath>
#include <string>

#include "canon/calendar.h"
#include "graphics/picture.h"
#include "numbers/angle_units.h"
#include "numbers/number_text.h"
#include "sky/sun.h"

namespace umbrarium::pictures {

namespace {

constexpr int kAxisColor = 8;
constexpr int kLabelColor = 14;
constexpr int kForeground = 7;    // everything else

// Lengths in units of the umbra's radius: the ecliptic's dashes; the path
// ahead of the Moon at the maximum (to the arrow's head) and behind it, for
// an eclipse that is deep and for one that is not; the arrow's head, its
// wings reaching back along the path and out to each side, and the notch
// between them.
constexpr double kDashLength = 0.2;
constexpr double kDeepPathAhead = 2.9, kDeepPathBehind = 2.8;
constexpr double kPathAhead = 2.4, kPathBehind = 2.3;
constexpr double kWingBack = 0.4, kWingSpan = 0.15, kNotchBack = 0.15;

std::string leadingBlanksRemoved(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string magnitudeLabel(const canon::EclipseRecord& record) {
  if (canon::isUmbral(record.kind)) {
    return "Magn. " + leadingBlanksRemoved(record.umbralMagnitudeText);
  }
  return "Magn. (" + record.penumbralMagnitudeText + ")";
}

}  // namespace

std::string maximumDateLabel(const EclipseCircumstances& circumstances) {
  const int month = circumstances.maxDateMonth;
  const std::string_view monthText =
      month >= 1 && month <= 12 ? canon::monthAbbreviations[static_cast<std::size_t>(month)]
                                : std::string_view("???");
  std::string text = numbers::numberText(circumstances.maxDateYear);
  text += ' ';
  text += monthText;
  text += ' ';
  text += numbers::numberText(circumstances.maxDateDay).substr(1);
  return text;
}

bool isDeepEclipse(std::string_view umbralMagnitudeText) {
  return canon::readCanonNumber(umbralMagnitudeText) >= static_cast<double>(0.4f);
}

double eclipticSlope(double julianDayMax, double deltaT) {
  const double julianCenturiesTT = (julianDayMax - 2451545 + deltaT / 86400) / 36525;
  return sky::eclipticSlopeAtShadow(julianCenturiesTT);
}

graphics::Picture eclipsePicture(const canon::EclipseRecord& record,
                                 const EclipseCircumstances& circumstances, double deltaT) {
  graphics::Picture picture;
  picture.setWorldWindow(kWindowLeft, kWindowBottom, kWindowRight, kWindowTop);

  picture.drawLine(-3.5, 0, 3.5, 0, kAxisColor, graphics::kGuides);
  picture.drawLine(0, -2.5, 0, 2.5, kAxisColor, graphics::kGuides);
  picture.drawText(1, 38, "north", kAxisColor);
  picture.drawText(2, 1, maximumDateLabel(circumstances), kLabelColor);
  picture.drawText(2, 63, magnitudeLabel(record), kLabelColor);

  // Every length in units of the umbra's radius at the maximum.
  const double unit = circumstances.umbraRadiusAtMax;
  const double penumbraRadius = circumstances.penumbraRadiusAtMax / unit;
  const double moonRadius = circumstances.moonRadiusAtMax / unit;
  const double moonX = circumstances.xAtMax / unit;
  const double moonY = circumstances.yAtMax / unit;

  picture.drawCircle(0, 0, 1, kForeground, graphics::kOutlines);
  for (int step = 1; step <= 120; ++step) {
    const double angle = numbers::radiansOf(3.0 * step);
    picture.drawPoint(penumbraRadius * std::cos(angle), penumbraRadius * std::sin(angle),
                      kForeground, graphics::kOutlines);
  }
  const double slope = eclipticSlope(circumstances.julianDayMax, deltaT);
  for (int step = 0; step <= 12; ++step) {
    const double x = -3 + 0.5 * step;
    picture.drawLine(x, slope * x, x + kDashLength, slope * (x + kDashLength), kAxisColor,
                     graphics::kGuides);
  }
  picture.drawCircle(moonX, moonY, moonRadius, kForeground, graphics::kBodies);

  // The path along the Moon's motion relative to the shadow (x', y'), u the
  // unit vector of that motion and v a quarter turn from it: from the end
  // behind the Moon to the end ahead of it, which carries the head.
  const bool deep = isDeepEclipse(record.umbralMagnitudeText);
  const double ahead = deep ? kDeepPathAhead : kPathAhead;
  const double behind = deep ? kDeepPathBehind : kPathBehind;
  const double direction = std::atan2(record.y[1], record.x[1]);
  const double ux = std::cos(direction), uy = std::sin(direction);
  const double vx = -uy, vy = ux;
  const double tailX = moonX - behind * ux, tailY = moonY - behind * uy;
  const double tipX = moonX + ahead * ux, tipY = moonY + ahead * uy;
  picture.drawLine(tailX, tailY, tipX, tipY, kForeground, graphics::kBodies);
  // The head: two wings back along the path and a notch between them.
  const double h1x = tipX - kWingBack * ux - kWingSpan * vx,
               h1y = tipY - kWingBack * uy - kWingSpan * vy;
  const double h2x = tipX - kNotchBack * ux, h2y = tipY - kNotchBack * uy;
  const double h3x = tipX - kWingBack * ux + kWingSpan * vx,
               h3y = tipY - kWingBack * uy + kWingSpan * vy;
  picture.drawLine(tipX, tipY, h1x, h1y, kForeground, graphics::kBodies);
  picture.drawLine(h1x, h1y, h2x, h2y, kForeground, graphics::kBodies);
  picture.drawLine(h2x, h2y, h3x, h3y, kForeground, graphics::kBodies);
  picture.drawLine(h3x, h3y, tipX, tipY, kForeground, graphics::kBodies);

  if (deep) {
    picture.drawCircle(circumstances.firstContact.xAtInstant / unit,
                       circumstances.firstContact.yAtInstant / unit, moonRadius, kForeground,
                       graphics::kBodies);
    picture.drawCircle(circumstances.lastContact.xAtInstant / unit,
                       circumstances.lastContact.yAtInstant / unit, moonRadius, kForeground,
                       graphics::kBodies);
  }
  return picture;
}

}  // namespace umbrarium::pictures
