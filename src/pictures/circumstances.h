// The circumstances of one eclipse as its pictures and its data screen show
// them, a view of the eclipse's report (sky/eclipse_report.h): the maximum
// and the contacts with the umbra in Universal Time with the Moon's position
// angle at each, the radii at the maximum and the date of the maximum.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "canon/record.h"
#include "sky/eclipse_report.h"

namespace umbrarium::pictures {

struct ContactInstant {
  bool found = false;
  double t = 0;                           // hours from the reference instant (TD)
  std::string timeText = "-----";         // hh:mm in UT
  std::string angleText = "---";          // whole degrees, right-aligned in 3
  double xAtInstant = 0, yAtInstant = 0;  // T1 and T4: x and y of the last pass, degrees
};

struct EclipseCircumstances {
  sky::EclipseReport report;       // what this is a view of
  double tMax = 0;                 // hours from the reference instant (TD)
  double xAtMax = 0, yAtMax = 0;   // degrees, last pass of the maximum's iteration
  double penumbraRadiusAtMax = 0;  // degrees
  double umbraRadiusAtMax = 0;
  double moonRadiusAtMax = 0;
  double julianDayMax = 0;  // UT
  double maxDateYear = 0;
  std::int16_t maxDateMonth = 0;
  double maxDateDay = 0;
  ContactInstant maximum, firstContact, totalityBegins, totalityEnds, lastContact;
};

// The text of an eclipse kind, "Total eclipse"; "Unknown eclipse kind"
// outside 1 to 4.
inline std::string kindText(std::int16_t kind) {
  return std::string(sky::kindNames(kind).title);
}

// The position angle (sky::positionAngleDegrees) of the Moon's centre at x
// (degrees, toward the west) and y (degrees, toward the north), rounded to
// whole degrees (halves to even, so 359.5 and
// more give 360), right-aligned in 3 characters.
std::string angleText(double x, double y);

// The circumstances the report gives: the maximum and the contacts (hours
// from the reference instant, TD) with their times of day in UT, position
// angles, radii at the maximum (degrees) and the UT date of the maximum.
EclipseCircumstances circumstancesOf(sky::EclipseReport report);

// The circumstances of the record's eclipse for the given Delta T (seconds).
EclipseCircumstances computeCircumstances(const canon::EclipseRecord& record, double deltaT);

}  // namespace umbrarium::pictures
