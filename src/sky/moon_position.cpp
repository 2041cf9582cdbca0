#include "sky/moon_position.h"

#include <cmath>

#include "canon/calendar.h"
#include "canon/eclipse_time.h"
#include "sky/angles.h"

namespace umbrarium::sky {

namespace {

// The topocentric declination and hour angle of the Moon, radians.
struct TopocentricEquatorial {
  double declination = 0;
  double hourAngle = 0;
};

TopocentricEquatorial topocentricEquatorial(const MoonAtInstant& moon, double longitudeWest,
                                            const ObserverTerms& terms) {
  const double localSidereal = moon.apparentSidereal - longitudeWest;  // degrees
  const double hourAngle = radiansOf(localSidereal - moon.rightAscension);

  const double denominator =
      std::cos(moon.declination) - terms.rhoCosPhi * moon.sinParallax * std::cos(hourAngle);
  const double parallaxInRightAscension =
      std::atan(-terms.rhoCosPhi * moon.sinParallax * std::sin(hourAngle) / denominator);
  const double topocentricRightAscension =
      radiansOf(moon.rightAscension) + parallaxInRightAscension;
  TopocentricEquatorial place;
  place.declination = std::atan((std::sin(moon.declination) - terms.rhoSinPhi * moon.sinParallax) *
                                std::cos(parallaxInRightAscension) / denominator);
  place.hourAngle = radiansOf(localSidereal) - topocentricRightAscension;
  return place;
}

}  // namespace

MoonAtInstant moonAtInstant(const canon::EclipseRecord& record, double deltaTSeconds, double t) {
  return moonAtInstant(record, canon::timeBase(record, deltaTSeconds), t);
}

MoonAtInstant moonAtInstant(const canon::EclipseRecord& record, const canon::TimeBase& base,
                            double t) {
  // Julian Day of the instant in Universal Time, and Julian centuries from J2000.
  const double jd = canon::eclipseTime(base, t).julianDayUniversalOfHours();
  const double centuries = (jd - 2451545.0) / 36525.0;
  const double t2 = centuries * centuries;
  const double t3 = t2 * centuries;

  // Greenwich mean sidereal time, degrees.
  const double meanSidereal = canon::floorMod(360.98564736629 * jd - 884972278.411973, 360.0) +
                              0.000387933 * t2 - t3 / 38710000.0;

  // Longitude of the Moon's ascending node (radians) and the main nutation terms.
  const double node = radiansOf(canon::floorMod(125.04452 - 1934.136261 * centuries, 360.0) +
                                static_cast<double>(0.0020708f) * t2 + t3 / 450000.0);
  const double nutationObliquity = 0.0025562 * std::cos(node);                        // degrees
  const double nutationLongitude = -static_cast<double>(0.004778f) * std::sin(node);  // degrees
  const double obliquity = meanObliquityDegrees(centuries) + nutationObliquity;

  MoonAtInstant moon;
  moon.apparentSidereal = meanSidereal + nutationLongitude * std::cos(radiansOf(obliquity));
  moon.rightAscension = canon::rightAscensionAt(record, t);
  moon.declination = radiansOf(canon::declinationAt(record, t));
  moon.sinParallax = std::sin(radiansOf(canon::parallaxAt(record, t)));
  return moon;
}

namespace {

// The altitude of a topocentric place from the sine and cosine of its
// declination and the cosine of its hour angle, degrees.
double altitudeOf(double sinDeclination, double cosDeclination, double cosHourAngle,
                  const ObserverTerms& terms) {
  const double sinAltitude =
      sinDeclination * terms.sinLatitude + cosDeclination * cosHourAngle * terms.cosLatitude;
  return degreesOf(std::asin(std::fmax(-1.0, std::fmin(1.0, sinAltitude))));
}

}  // namespace

double topocentricAltitude(const MoonAtInstant& moon, double longitudeWest,
                           const ObserverTerms& terms) {
  const TopocentricEquatorial place = topocentricEquatorial(moon, longitudeWest, terms);
  return altitudeOf(std::sin(place.declination), std::cos(place.declination),
                    std::cos(place.hourAngle), terms);
}

HorizontalPlace topocentricPlace(const MoonAtInstant& moon, double longitudeWest,
                                 const ObserverTerms& terms) {
  const TopocentricEquatorial place = topocentricEquatorial(moon, longitudeWest, terms);
  // Each sine and cosine taken once, for the altitude and the azimuth.
  const double sinDeclination = std::sin(place.declination);
  const double cosDeclination = std::cos(place.declination);
  const double sinHourAngle = std::sin(place.hourAngle);
  const double cosHourAngle = std::cos(place.hourAngle);
  HorizontalPlace horizontal;
  horizontal.altitude = altitudeOf(sinDeclination, cosDeclination, cosHourAngle, terms);
  const double azimuth = std::atan2(
      -cosDeclination * sinHourAngle,
      sinDeclination * terms.cosLatitude - cosDeclination * cosHourAngle * terms.sinLatitude);
  horizontal.azimuth = canon::floorMod(degreesOf(azimuth), 360.0);
  return horizontal;
}

}  // namespace umbrarium::sky
