#include "pictures/circumstances.h"

#include <cmath>
#include <string_view>

#include "canon/calendar.h"
#include "numbers/number_text.h"
#include "sky/angles.h"
#include "sky/instants.h"

namespace umbrarium::pictures {

namespace {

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
  const std::string text = "  " + numbers::numberText(degrees);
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

}  // namespace umbrarium::pictures
