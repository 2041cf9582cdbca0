// An instant of an eclipse in both of its time scales. The canon counts an
// eclipse's instants as hours of Terrestrial (Dynamical) Time from the
// record's reference instant, its date at the whole hour referenceHour;
// Universal Time is Terrestrial Time less Delta T. Every face reads its
// dates, times of day and Julian Days from here, so that the conversion
// stands once.
#pragma once

#include <cstdint>

#include "canon/calendar.h"
#include "canon/record.h"

namespace umbrarium::canon {

// Terrestrial Time (the canon's Dynamical Time) or Universal Time.
enum class TimeScale : std::uint8_t { Universal, Terrestrial };

// Where an eclipse's instants are counted from, and Delta T.
struct TimeBase {
  double referenceDateJulianDay = 0;  // Julian Day of 0h of the record's date
  double referenceHour = 0;           // hours of TT from that 0h to the reference instant
  double deltaTSeconds = 0;           // TT - UT, seconds
};

// The time base of a record with the given Delta T (seconds).
TimeBase timeBase(const EclipseRecord& record, double deltaTSeconds);

struct EclipseTime {
  TimeBase base;
  double hoursTT = 0;  // t: hours of TT from the record's reference instant

  // The Julian Day in the scale: JD(TT) = JD(0h) + referenceHour / 24 + t / 24,
  // JD(UT) = JD(TT) - Delta T / 86400.
  double julianDay(TimeScale scale) const;
  // The same Julian Day in UT reckoned from the hours after the reference
  // date, JD(0h) + (referenceHour + t) / 24 - Delta T / 86400, as the Moon's
  // place in the sky has always been computed; it may differ from
  // julianDay(Universal) in the last bits.
  double julianDayUniversalOfHours() const;
  // Hours in the scale from 0h of the record's date (TT: referenceHour + t;
  // UT: that less Delta T / 3600); negative or past 24 on another day.
  double hoursAfterReferenceDate(TimeScale scale) const;
  // The time of day in the scale, hours 0 up to 24.
  double hoursOfDay(TimeScale scale) const;
  // The calendar date (the program's calendar) of the instant in the scale.
  CalendarDate date(TimeScale scale) const;
};

// The instant t hours of TT from the record's reference instant.
inline EclipseTime eclipseTime(const TimeBase& base, double hoursTT) {
  return EclipseTime{base, hoursTT};
}

// The instant at `hoursOfDayUT` (hours of UT after 0h of the record's date,
// or of the day before or after) nearest the reference instant: t within
// -12 to 12 hours of TT from it.
EclipseTime eclipseTimeOfUniversalHours(const TimeBase& base, double hoursOfDayUT);

}  // namespace umbrarium::canon
