#include "visibility/moon_altitude.h"

#include <cmath>

#include "canon/calendar.h"

namespace umbrarium::visibility {

namespace {

const double kDegreesToRadians = std::atan(1.0) / 45.0;

}  // namespace

MoonAtInstant moonAtInstant(const canon::EclipseRecord& record, double deltaTSeconds, double t) {
  const double dr = kDegreesToRadians;

  // Julian Day of the instant in Universal Time, and Julian centuries from J2000.
  const double jd0 = canon::julianDayOfDate(record.year, record.month, record.day);
  const double jd = jd0 + (record.referenceHour + t) / 24.0 - deltaTSeconds / 86400.0;
  const double centuries = (jd - 2451545.0) / 36525.0;
  const double t2 = centuries * centuries;
  const double t3 = t2 * centuries;

  // Greenwich mean sidereal time, degrees.
  const double meanSidereal = canon::floorMod(360.98564736629 * jd - 884972278.411973, 360.0) +
                              0.000387933 * t2 - t3 / 38710000.0;

  // Longitude of the Moon's ascending node (radians) and the main nutation terms.
  const double node = (canon::floorMod(125.04452 - 1934.136261 * centuries, 360.0) +
                       static_cast<double>(0.0020708f) * t2 + t3 / 450000.0) *
                      dr;
  const double nutationObliquity = 0.0025562 * std::cos(node);                        // degrees
  const double nutationLongitude = -static_cast<double>(0.004778f) * std::sin(node);  // degrees
  const double obliquity =
      23.439291111 - 0.013004167 * centuries - t2 / 6101695.0 + t3 / 1985659.0 + nutationObliquity;

  MoonAtInstant moon;
  moon.apparentSidereal = meanSidereal + nutationLongitude * std::cos(obliquity * dr);
  moon.rightAscension = canon::rightAscensionAt(record, t);
  moon.declination = canon::declinationAt(record, t) * dr;
  moon.sinParallax = std::sin(canon::parallaxAt(record, t) * dr);
  return moon;
}

double topocentricAltitude(const MoonAtInstant& moon, double longitudeWest,
                           const ObserverTerms& terms) {
  const double dr = kDegreesToRadians;
  const double localSidereal = moon.apparentSidereal - longitudeWest;  // degrees
  const double hourAngle = (localSidereal - moon.rightAscension) * dr;

  // Topocentric right ascension and declination.
  const double denominator =
      std::cos(moon.declination) - terms.rhoCosPhi * moon.sinParallax * std::cos(hourAngle);
  const double parallaxInRightAscension =
      std::atan(-terms.rhoCosPhi * moon.sinParallax * std::sin(hourAngle) / denominator);
  const double topocentricRightAscension = moon.rightAscension * dr + parallaxInRightAscension;
  const double topocentricDeclination =
      std::atan((std::sin(moon.declination) - terms.rhoSinPhi * moon.sinParallax) *
                std::cos(parallaxInRightAscension) / denominator);
  const double topocentricHourAngle = localSidereal * dr - topocentricRightAscension;

  // Altitude from the topocentric hour angle and the geographic latitude.
  const double sinAltitude =
      std::sin(topocentricDeclination) * terms.sinLatitude +
      std::cos(topocentricDeclination) * std::cos(topocentricHourAngle) * terms.cosLatitude;
  return std::asin(std::fmax(-1.0, std::fmin(1.0, sinAltitude))) / dr;
}

double moonAltitude(const canon::EclipseRecord& record, double deltaTSeconds, double t,
                    const Place& place, const ObserverTerms& terms, bool& visibleFlag) {
  const double altitude =
      topocentricAltitude(moonAtInstant(record, deltaTSeconds, t), place.longitude, terms);
  if (altitude > 0) {
    visibleFlag = true;
  }
  return altitude;
}

}  // namespace umbrarium::visibility
