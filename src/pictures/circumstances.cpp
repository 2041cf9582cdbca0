/*
 * Turns an eclipse report into the circumstances that the pictures and the data screen show.
 * circumstancesOf copies the maximum's estimate and each umbral contact the report gives into
 * ContactInstants, each with its UT time of day and position angle text. It adds the radii and the
 * UT date of the maximum, then moves the report itself into the result. computeCircumstances is
 * the way in from a canon record and a Delta T.
 */
#include "pictures/circumstances.h"

#include <cmath>
#include <string_view>

#include "canon/calendar.h"
#include "numbers/number_text.h"
#include "sky/angles.h"

namespace umbrarium::pictures {

namespace {

ContactInstant contactInstant(const sky::EclipseInstant& instant) {
  ContactInstant contact;
  // t stays in TD hours from the reference instant, while timeText is the UT time of day.
  contact.found = true;
  contact.t = instant.time.hoursTT;
  contact.timeText = canon::formatHoursMinutes(instant.time.hoursOfDay(sky::TimeScale::Universal));
  contact.angleText = angleText(instant.x, instant.y);
  contact.xAtInstant = instant.x;
  contact.yAtInstant = instant.y;
  return contact;
}

ContactInstant contactInstant(const sky::EclipseReport& report, sky::InstantName name) {
  const sky::EclipseInstant* instant = report.instant(name);
  // A contact the report lacks keeps the defaults: found false, "-----" and "---".
  return instant != nullptr ? contactInstant(*instant) : ContactInstant{};
}

}  // namespace

std::string angleText(double x, double y) {
  // 42.5 gives 42 and 359.5 gives 360. With 42, "  " + " 42" is "   42", and its last three
  // characters are " 42".
  const double degrees = std::nearbyint(sky::positionAngleDegrees(x, y));  // halves to even
  const std::string text = "  " + numbers::numberText(degrees);
  return text.substr(text.size() - 3);
}

EclipseCircumstances circumstancesOf(sky::EclipseReport report) {
  EclipseCircumstances result;
  const sky::EclipseInstant& maximum = report.maximumEstimate;
  result.tMax = maximum.time.hoursTT;
  result.xAtMax = maximum.x;
  result.yAtMax = maximum.y;
  // The data screen and the pictures show the maximum's estimate even when
  // its iteration did not settle.
  result.maximum = contactInstant(maximum);
  result.firstContact = contactInstant(report, sky::InstantName::U1);
  result.totalityBegins = contactInstant(report, sky::InstantName::U2);
  result.totalityEnds = contactInstant(report, sky::InstantName::U3);
  result.lastContact = contactInstant(report, sky::InstantName::U4);
  result.penumbraRadiusAtMax = report.penumbraRadius;
  result.umbraRadiusAtMax = report.umbraRadius;
  result.moonRadiusAtMax = report.moonRadius;
  result.julianDayMax = maximum.time.julianDay(sky::TimeScale::Universal);
  const canon::CalendarDate date = maximum.time.date(sky::TimeScale::Universal);
  result.maxDateYear = date.year;
  result.maxDateMonth = date.month;
  result.maxDateDay = date.day;
  // The report is moved last, because maximum refers into it and every line above reads from it.
  result.report = std::move(report);
  return result;
}

EclipseCircumstances computeCircumstances(const canon::EclipseRecord& record, double deltaT) {
  return circumstancesOf(sky::eclipseReport(record, deltaT));
}

}  // namespace umbrarium::pictures
