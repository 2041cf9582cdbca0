#include "canon/eclipse_time.h"

namespace umbrarium::canon {

TimeBase timeBase(const EclipseRecord& record, double deltaTSeconds) {
  return TimeBase{julianDayOfDate(record.year, record.month, record.day),
                  record.referenceHour, deltaTSeconds};
}

double EclipseTime::julianDay(TimeScale scale) const {
  const double terrestrial = base.referenceDateJulianDay + base.referenceHour / 24 + hoursTT / 24;
  if (scale == TimeScale::Terrestrial) return terrestrial;
  return terrestrial - base.deltaTSeconds / 86400;
}

double EclipseTime::julianDayUniversalOfHours() const {
  return base.referenceDateJulianDay + hoursAfterReferenceDate(TimeScale::Terrestrial) / 24.0 -
         base.deltaTSeconds / 86400.0;
}

double EclipseTime::hoursAfterReferenceDate(TimeScale scale) const {
  const double terrestrial = base.referenceHour + hoursTT;
  if (scale == TimeScale::Terrestrial) return terrestrial;
  return terrestrial - base.deltaTSeconds / 3600;
}

double EclipseTime::hoursOfDay(TimeScale scale) const {
  return floorMod(hoursAfterReferenceDate(scale), 24);
}

CalendarDate EclipseTime::date(TimeScale scale) const {
  return calendarDateOfJulianDay(base.referenceDateJulianDay +
                                        hoursAfterReferenceDate(scale) / 24);
}

EclipseTime eclipseTimeOfUniversalHours(const TimeBase& base, double hoursOfDayUT) {
  double t = hoursOfDayUT + base.deltaTSeconds / 3600 - base.referenceHour;
  if (t < -12) t += 24;
  if (t > 12) t -= 24;
  return EclipseTime{base, t};
}

}  // namespace umbrarium::canon
