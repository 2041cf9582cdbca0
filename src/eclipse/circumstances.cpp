#include "eclipse/circumstances.h"

#include <cmath>
#include <string_view>

#include "canon/calendar.h"
#include "console/console.h"
#include "console/numbers.h"
#include "sky/angles.h"
#include "sky/instants.h"

namespace umbrarium::eclipse {

namespace {

constexpr std::string_view kFirstContactLabel = "    First contact with the umbra    ";
constexpr std::string_view kTotalityBeginsLabel = "    Total eclipse begins            ";
constexpr std::string_view kMaximumLabel = "    Maximum of the eclipse          ";
constexpr std::string_view kTotalityEndsLabel = "    Total eclipse ends              ";
constexpr std::string_view kLastContactLabel = "    Last contact with the umbra     ";

ContactInstant contactInstant(const canon::EclipseRecord& record, double t, double x, double y,
                              double deltaT) {
  ContactInstant instant;
  instant.found = true;
  instant.t = t;
  instant.timeText = canon::formatHoursMinutes(canon::instantTimeOfDay(record, t, deltaT));
  instant.angleText = angleText(x, y);
  return instant;
}

ContactInstant contactInstant(const canon::EclipseRecord& record, const sky::Contact& contact,
                              double deltaT) {
  if (!contact.found) return ContactInstant{};
  return contactInstant(record, contact.t, contact.lastX, contact.lastY, deltaT);
}

void writeInstantLine(console::Console& console, std::string_view label,
                      const ContactInstant& instant) {
  std::string line(label);
  line += instant.timeText;
  line += "    ";
  line += instant.angleText;
  console.write(line);
}

}  // namespace

std::string kindText(std::int16_t kind) {
  switch (kind) {
    case 1:
      return "Total eclipse";
    case 2:
      return "Partial eclipse";
    case 3:
      return "Total penumbral eclipse";
    case 4:
      return "Partial penumbral eclipse";
    default:
      return "Unknown eclipse kind";
  }
}

std::string angleText(double x, double y) {
  const double degrees = std::nearbyint(sky::positionAngleDegrees(x, y));  // halves to even
  const std::string text = "  " + console::numberText(degrees);
  return text.substr(text.size() - 3);
}

EclipseCircumstances computeCircumstances(const canon::EclipseRecord& record, double deltaT) {
  const sky::EclipseInstants instants = sky::eclipseInstants(record);
  EclipseCircumstances result;
  result.tMax = instants.tMax;
  result.xAtMax = instants.maxPass.x;
  result.yAtMax = instants.maxPass.y;
  result.maximum = contactInstant(record, instants.tMax, result.xAtMax, result.yAtMax, deltaT);

  result.firstContact = contactInstant(record, instants.t1, deltaT);
  result.firstContact.xAtInstant = instants.t1.lastX;
  result.firstContact.yAtInstant = instants.t1.lastY;
  result.lastContact = contactInstant(record, instants.t4, deltaT);
  result.lastContact.xAtInstant = instants.t4.lastX;
  result.lastContact.yAtInstant = instants.t4.lastY;
  result.totalityBegins = contactInstant(record, instants.t2, deltaT);
  result.totalityEnds = contactInstant(record, instants.t3, deltaT);

  result.penumbraRadiusAtMax = canon::penumbraRadiusAt(record, result.tMax);
  result.umbraRadiusAtMax = canon::umbraRadiusAt(record, result.tMax);
  result.moonRadiusAtMax = canon::moonRadiusAt(record, result.tMax);

  const double julianDayAtZeroHours = canon::julianDayOfDate(record.year, record.month, record.day);
  result.julianDayMax =
      julianDayAtZeroHours + (record.referenceHour + result.tMax - deltaT / 3600) / 24;
  const canon::CalendarDate date = canon::calendarDateOfJulianDay(result.julianDayMax);
  result.maxDateYear = date.year;
  result.maxDateMonth = date.month;
  result.maxDateDay = date.day;
  return result;
}

void showEclipseData(console::Console& console, const canon::EclipseRecord& record,
                     const EclipseCircumstances& circumstances) {
  console.clearScreen();
  console.writeLine("");
  console.writeLine("        Instants in UT, and position angle (degrees) of the Moon");
  console.writeLine("                with respect to the center of the umbra :");
  console.writeLine("");
  writeInstantLine(console, kFirstContactLabel, circumstances.firstContact);
  console.endLine();
  writeInstantLine(console, kTotalityBeginsLabel, circumstances.totalityBegins);
  console.endLine();
  writeInstantLine(console, kMaximumLabel, circumstances.maximum);
  console.write("      ");
  console::writeNumber(console, circumstances.maxDateYear);
  const int month = circumstances.maxDateMonth;
  console.write(month >= 1 && month <= 12
                    ? canon::monthAbbreviations[static_cast<std::size_t>(month)]
                    : std::string_view("???"));
  console::writeNumber(console, circumstances.maxDateDay);
  console.endLine();
  writeInstantLine(console, kTotalityEndsLabel, circumstances.totalityEnds);
  console.endLine();
  writeInstantLine(console, kLastContactLabel, circumstances.lastContact);
  console.endLine();
  console.writeLine("");
  console.nextZone();
  console.writeLine("Magnitude in the penumbra   " + record.penumbralMagnitudeText);
  console.nextZone();
  console.writeLine("Magnitude in the umbra     " + record.umbralMagnitudeText);
  console.nextZone();
  console.write("    Saros  ");
  console::writeNumber(console, record.saros);
  console.endLine();
  console.writeLine("");
  console.nextZone();
  console.writeLine("Radii in degrees (geocentric) at maximum eclipse :");
  console::writeUsing(console, "        penumbra  #.#####      umbra  #.#####      Moon  #.#####",
                      {circumstances.penumbraRadiusAtMax, circumstances.umbraRadiusAtMax,
                       circumstances.moonRadiusAtMax});
  console.setColor(13);
  console.writeLine(std::string(75, '_'));
}

}  // namespace umbrarium::eclipse
