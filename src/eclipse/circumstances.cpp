/*
 * Writes the data screen of one eclipse. It shows the five umbral contact instants with their
 * position angles, the date of the maximum, both magnitudes, the Saros number and the radii at
 * maximum. Each instant line is a padded label followed by the instant's prepared time and angle
 * texts. Only the maximum line gets the date written after it before its endLine.
 */
#include "eclipse/circumstances.h"

#include <cmath>
#include <string_view>

#include "canon/calendar.h"
#include "console/console.h"
#include "console/numbers.h"

namespace umbrarium::eclipse {

namespace {

constexpr std::string_view kFirstContactLabel = "    First contact with the umbra    ";
constexpr std::string_view kTotalityBeginsLabel = "    Total eclipse begins            ";
constexpr std::string_view kMaximumLabel = "    Maximum of the eclipse          ";
constexpr std::string_view kTotalityEndsLabel = "    Total eclipse ends              ";
constexpr std::string_view kLastContactLabel = "    Last contact with the umbra     ";

// Writes the line without ending it, so a caller can append to it, as the maximum line does with
// its date.
void writeInstantLine(console::Console& console, std::string_view label,
                      const ContactInstant& instant) {
  std::string line(label);
  line += instant.timeText;
  line += "    ";
  line += instant.angleText;
  console.write(line);
}

}  // namespace

void showEclipseData(console::Console& console, const canon::EclipseRecord& record,
                     const EclipseCircumstances& circumstances) {
  // The screen is cleared first, so the data always starts at the top.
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
  // The three radii fill the three #.##### fields in order: penumbra, umbra, Moon.
  console::writeUsing(console, "        penumbra  #.#####      umbra  #.#####      Moon  #.#####",
                      {circumstances.penumbraRadiusAtMax, circumstances.umbraRadiusAtMax,
                       circumstances.moonRadiusAtMax});
  // Colour 13 is not set back after the rule of underscores, so later output keeps it until a
  // caller sets another colour.
  console.setColor(13);
  console.writeLine(std::string(75, '_'));
}

}  // namespace umbrarium::eclipse
