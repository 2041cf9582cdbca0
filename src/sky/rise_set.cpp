#include "sky/rise_set.h"

#include <array>
#include <cmath>
#include <numbers>

#include "canon/calendar.h"
#include "canon/eclipse_time.h"
#include "sky/angles.h"

namespace umbrarium::sky {

namespace {

// The altitude of a body at right ascension `rightAscensionDegrees` and
// declination `declinationRadians` at local sidereal time
// `localSiderealDegrees`, for the latitude of `terms`; degrees.
double altitudeDegrees(double localSiderealDegrees, double rightAscensionDegrees,
                       double declinationRadians, const ObserverTerms& terms) {
  const double hourAngle = radiansOf(localSiderealDegrees - rightAscensionDegrees);
  const double sinAltitude = std::sin(declinationRadians) * terms.sinLatitude +
                             std::cos(declinationRadians) * std::cos(hourAngle) * terms.cosLatitude;
  return degreesOf(std::asin(std::fmax(-1.0, std::fmin(1.0, sinAltitude))));
}

double heightAt(const canon::EclipseRecord& record, const canon::TimeBase& base, double t,
                double longitudeWest, const ObserverTerms& terms) {
  return moonHeightOverHorizonDegrees(moonAtInstant(record, base, t), longitudeWest,
                                      terms);
}

// The instant, to 0.1 s, between tLow and tHigh (hours, the heights hLow and
// hHigh of opposite signs) at which the Moon's height is 0: the false
// position with the Illinois rule, the height being nearly straight there.
double crossingTime(const canon::EclipseRecord& record, const canon::TimeBase& base, double longitudeWest,
                    const ObserverTerms& terms, double tLow, double hLow, double tHigh,
                    double hHigh) {
  constexpr double kPrecisionHours = 0.1 / 3600.0;
  int side = 0;  // which end stayed last time: -1 low, +1 high
  for (int pass = 0; pass < 60 && tHigh - tLow > kPrecisionHours; ++pass) {
    double t = tLow - hLow * (tHigh - tLow) / (hHigh - hLow);
    if (!(t > tLow && t < tHigh)) t = (tLow + tHigh) / 2;
    const double h = heightAt(record, base, t, longitudeWest, terms);
    if (h == 0) return t;
    if ((h > 0) == (hLow > 0)) {
      tLow = t;
      hLow = h;
      if (side == -1) hHigh /= 2;
      side = -1;
    } else {
      tHigh = t;
      hHigh = h;
      if (side == 1) hLow /= 2;
      side = 1;
    }
    // Close enough once the height is within 0.1 s of the Moon's motion.
    if (std::fabs(h) < 1e-6) return t;
  }
  return (tLow + tHigh) / 2;
}

// The Moon's height changes by less than 16.5 degrees an hour (the Earth's
// turn and the Moon's own motion), so no crossing lies within |height| / 16.5
// hours of an instant: steps of that length (at least a minute, and no two
// crossings come closer) miss none.
constexpr double kFastestDegreesPerHour = 16.5;

// Below 55 degrees of latitude the Moon (declination within 29 degrees)
// culminates at least 6 degrees from the horizon, above or below it.
constexpr double kOneCrossingLatitudeRadians = 55.0 * std::numbers::pi / 180.0;

}  // namespace

double moonRiseSetAltitudeDegrees(double sinParallax) {
  const double parallaxDegrees = degreesOf(std::asin(sinParallax));
  return 0.7275 * parallaxDegrees - 34.0 / 60.0;
}

double geocentricAltitudeDegrees(const MoonAtInstant& moon, double longitudeWest,
                                 const ObserverTerms& terms) {
  return altitudeDegrees(moon.apparentSidereal - longitudeWest, moon.rightAscension,
                         moon.declination, terms);
}

double moonHeightOverHorizonDegrees(const MoonAtInstant& moon, double longitudeWest,
                                    const ObserverTerms& terms) {
  return geocentricAltitudeDegrees(moon, longitudeWest, terms) -
         moonRiseSetAltitudeDegrees(moon.sinParallax);
}

std::vector<HorizonEvent> moonHorizonEvents(const canon::EclipseRecord& record,
                                            double deltaTSeconds, double tFrom, double tTo,
                                            double longitudeWest, const ObserverTerms& terms) {
  constexpr double kShortestStepHours = 1.0 / 60.0;
  std::vector<HorizonEvent> events;
  if (!(tTo > tFrom)) return events;
  const canon::TimeBase base = canon::timeBase(record, deltaTSeconds);
  double tBefore = tFrom;
  double heightBefore = heightAt(record, base, tBefore, longitudeWest, terms);
  while (tBefore < tTo) {
    const double step =
        std::fmax(std::fabs(heightBefore) / kFastestDegreesPerHour, kShortestStepHours);
    const double tAfter = std::fmin(tBefore + step, tTo);
    const double heightAfter = heightAt(record, base, tAfter, longitudeWest, terms);
    if ((heightBefore > 0) != (heightAfter > 0)) {
      events.push_back({heightAfter > 0, crossingTime(record, base, longitudeWest, terms,
                                                      tBefore, heightBefore, tAfter, heightAfter)});
    }
    tBefore = tAfter;
    heightBefore = heightAfter;
  }
  return events;
}

std::vector<HorizonEvent> moonHorizonEventsThrough(const canon::EclipseRecord& record,
                                                   double deltaTSeconds,
                                                   std::span<const double> times,
                                                   std::span<const double> heights,
                                                   double longitudeWest,
                                                   const ObserverTerms& terms) {
  std::vector<HorizonEvent> events;
  const canon::TimeBase base = canon::timeBase(record, deltaTSeconds);
  for (std::size_t i = 0; i + 1 < times.size() && i + 1 < heights.size(); ++i) {
    const bool sameSide = (heights[i] > 0) == (heights[i + 1] > 0);
    const double reach = (std::fabs(heights[i]) + std::fabs(heights[i + 1])) / kFastestDegreesPerHour;
    if (sameSide && reach > times[i + 1] - times[i]) continue;
    // Away from the poles the Moon culminates far from the horizon, so within
    // the hour or two between two instants it crosses the horizon once when
    // it changes sides, and not at all otherwise.
    if (!sameSide && std::fabs(terms.latitudeRad) < kOneCrossingLatitudeRadians) {
      events.push_back({heights[i + 1] > 0,
                        crossingTime(record, base, longitudeWest, terms, times[i],
                                     heights[i], times[i + 1], heights[i + 1])});
      continue;
    }
    for (const HorizonEvent& event : moonHorizonEvents(record, deltaTSeconds, times[i],
                                                       times[i + 1], longitudeWest, terms)) {
      events.push_back(event);
    }
  }
  return events;
}

double sunAltitudeDegrees(const canon::EclipseRecord& record, const MoonAtInstant& moon, double t,
                          double longitudeWest, const ObserverTerms& terms) {
  const double shadowDeclination = moon.declination - radiansOf(canon::yAt(record, t));
  const double shadowRightAscension =
      moon.rightAscension + canon::xAt(record, t) / std::cos(shadowDeclination);
  return altitudeDegrees(moon.apparentSidereal - longitudeWest, shadowRightAscension + 180.0,
                         -shadowDeclination, terms);
}

std::string_view compassPointName(double azimuthDegrees) {
  static constexpr std::array<std::string_view, 16> kPoints = {
      "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
      "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  const long index = std::lround(canon::floorMod(azimuthDegrees, 360.0) / 22.5) % 16;
  return kPoints[static_cast<std::size_t>(index)];
}

}  // namespace umbrarium::sky
