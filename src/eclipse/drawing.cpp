#include "eclipse/drawing.h"

#include <cmath>
#include <string>

#include "canon/calendar.h"
#include "console/console.h"
#include "console/framebuffer.h"
#include "console/numbers.h"

namespace umbrarium::eclipse {

namespace {

constexpr int kAxisColor = 8;
constexpr int kLabelColor = 14;
constexpr int kNoticeColor = 28;  // light red, blinking

std::string dateLabel(const EclipseCircumstances& circumstances) {
  const int month = circumstances.maxDateMonth;
  const std::string_view monthText =
      month >= 1 && month <= 12 ? canon::monthAbbreviations[static_cast<std::size_t>(month)]
                                : std::string_view("???");
  std::string text = console::numberText(circumstances.maxDateYear);
  text += ' ';
  text += monthText;
  text += ' ';
  text += console::numberText(circumstances.maxDateDay).substr(1);
  return text;
}

std::string leadingBlanksRemoved(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string magnitudeLabel(const canon::EclipseRecord& record) {
  if (record.kind == 1 || record.kind == 2) {
    return "Magn. " + leadingBlanksRemoved(record.umbralMagnitudeText);
  }
  return "Magn. (" + record.penumbralMagnitudeText + ")";
}

}  // namespace

bool isDeepEclipse(std::string_view umbralMagnitudeText) {
  return canon::readCanonNumber(umbralMagnitudeText) >= static_cast<double>(0.4f);
}

double eclipticSlope(double julianDayMax, double deltaT) {
  const double dr = degreesToRadians();
  const double t = (julianDayMax - 2451545 + deltaT / 86400) / 36525;
  const double obliquity = static_cast<double>(23.43929f) - 0.01300417 * t;
  const double meanLongitude = canon::floorMod(
      (t / static_cast<double>(3298.15f) + 36000.76983) * t + static_cast<double>(280.466f), 360);
  const double meanAnomaly =
      canon::floorMod((35999.05029 - static_cast<double>(0.0001537f) * t) * t + 357.52911, 360);
  const double longitude = meanLongitude +
                           (static_cast<double>(1.914602f) - static_cast<double>(0.004817f) * t) *
                               std::sin(meanAnomaly * dr) +
                           static_cast<double>(0.019993f) * std::sin(2 * meanAnomaly * dr);
  return std::tan(obliquity * dr) * std::cos(longitude * dr);
}

void drawEclipse(console::Console& console, const canon::EclipseRecord& record,
                 const EclipseCircumstances& circumstances, double deltaT) {
  console.setColor(kNoticeColor);
  console.writeLine("      After the drawing is completed, press the Enter key to continue");
  console.pause(3);
  console.setColor(7);

  console.enterGraphics();
  console::Framebuffer& picture = console.framebuffer();
  picture.setWorldWindow(kWindowLeft, kWindowBottom, kWindowRight, kWindowTop);

  picture.drawLine(-3.5, 0, 3.5, 0, kAxisColor);
  picture.drawLine(0, -2.5, 0, 2.5, kAxisColor);
  console.setColor(kAxisColor);
  console.locate(1, 38);
  console.writeLine("north");
  console.setColor(kLabelColor);
  console.locate(2, 1);
  console.writeLine(dateLabel(circumstances));
  console.locate(2, 63);
  console.writeLine(magnitudeLabel(record));
  console.setColor(7);
  const int foreground = console.color() & 15;

  // Every length in units of the umbra's radius at the maximum.
  const double unit = circumstances.umbraRadiusAtMax;
  const double penumbraRadius = circumstances.penumbraRadiusAtMax / unit;
  const double moonRadius = circumstances.moonRadiusAtMax / unit;
  const double moonX = circumstances.xAtMax / unit;
  const double moonY = circumstances.yAtMax / unit;
  const double dr = degreesToRadians();

  picture.drawCircle(0, 0, 1, foreground);
  for (int step = 1; step <= 120; ++step) {
    const double angle = 3.0 * step * dr;
    picture.drawPoint(penumbraRadius * std::cos(angle), penumbraRadius * std::sin(angle),
                      foreground);
  }
  const double slope = eclipticSlope(circumstances.julianDayMax, deltaT);
  for (int step = 0; step <= 12; ++step) {
    const double x = -3 + 0.5 * step;
    picture.drawLine(x, slope * x, x + 0.2, slope * (x + 0.2), kAxisColor);
  }
  picture.drawCircle(moonX, moonY, moonRadius, 7);

  const bool deep = isDeepEclipse(record.umbralMagnitudeText);
  const double ahead = deep ? 2.8 : 2.3;
  const double behind = deep ? 2.9 : 2.4;
  const double direction = std::atan(record.y[1] / record.x[1]);
  const double ux = std::cos(direction), uy = std::sin(direction);
  const double vx = -uy, vy = ux;
  const double ax = moonX + ahead * ux, ay = moonY + ahead * uy;
  const double bx = moonX - behind * ux, by = moonY - behind * uy;
  picture.drawLine(ax, ay, bx, by, foreground);
  const double h1x = bx + 0.4 * ux + 0.15 * vx, h1y = by + 0.4 * uy + 0.15 * vy;
  const double h2x = bx + 0.15 * ux, h2y = by + 0.15 * uy;
  const double h3x = bx + 0.4 * ux - 0.15 * vx, h3y = by + 0.4 * uy - 0.15 * vy;
  picture.drawLine(bx, by, h1x, h1y, foreground);
  picture.drawLine(h1x, h1y, h2x, h2y, foreground);
  picture.drawLine(h2x, h2y, h3x, h3y, foreground);
  picture.drawLine(h3x, h3y, bx, by, foreground);

  if (deep) {
    picture.drawCircle(circumstances.firstContact.xAtInstant / unit,
                       circumstances.firstContact.yAtInstant / unit, moonRadius, foreground);
    picture.drawCircle(circumstances.lastContact.xAtInstant / unit,
                       circumstances.lastContact.yAtInstant / unit, moonRadius, foreground);
  }

  console.setColor(0);
  console.showPicture();
  console.waitForEnter("");
  console.leaveGraphics();
}

}  // namespace umbrarium::eclipse
