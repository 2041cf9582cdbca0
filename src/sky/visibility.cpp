#include "sky/visibility.h"

#include <algorithm>
#include <cmath>

#include "sky/angles.h"

namespace umbrarium::sky {

namespace {

// The point at angular distance `distance` (degrees) from `centre` in the
// direction `azimuth` (degrees from the north through the east), on a sphere.
GeoPoint pointAtDistance(const GeoPoint& centre, double azimuth, double distance) {
  const double dr = kRadiansPerDegree;
  const double sinCentre = std::sin(centre.latitude * dr);
  const double cosCentre = std::cos(centre.latitude * dr);
  const double sinLatitude = sinCentre * std::cos(distance * dr) +
                             cosCentre * std::sin(distance * dr) * std::cos(azimuth * dr);
  const double latitude = std::asin(std::clamp(sinLatitude, -1.0, 1.0));
  const double longitude = centre.longitudeEast +
                           std::atan2(std::sin(azimuth * dr) * std::sin(distance * dr) * cosCentre,
                                      std::cos(distance * dr) - sinCentre * sinLatitude) /
                               dr;
  return {normalLongitudeDegrees(longitude), latitude / dr};
}

double altitudeAt(const MoonAtInstant& moon, const GeoPoint& point) {
  return topocentricAltitude(moon, -point.longitudeEast, observerTerms(point.latitude));
}

}  // namespace

EclipseVisibility verdictOfCount(std::size_t aboveCount, std::size_t instantCount) {
  if (aboveCount == 0) return EclipseVisibility::None;
  return aboveCount == instantCount ? EclipseVisibility::Whole : EclipseVisibility::Partly;
}

std::vector<MoonAtInstant> moonAtInstants(const canon::EclipseRecord& record, double deltaTSeconds,
                                          std::span<const double> instants) {
  std::vector<MoonAtInstant> moons;
  moons.reserve(instants.size());
  const canon::TimeBase base = canon::timeBase(record, deltaTSeconds);
  for (const double t : instants) moons.push_back(moonAtInstant(record, base, t));
  return moons;
}

EclipseVisibility visibilityAt(std::span<const MoonAtInstant> moons, double longitudeWest,
                               const ObserverTerms& terms) {
  std::size_t above = 0;
  for (const MoonAtInstant& moon : moons) {
    if (topocentricAltitude(moon, longitudeWest, terms) > 0) ++above;
  }
  return verdictOfCount(above, moons.size());
}

ParallelVisibility parallelVisibility(std::span<const MoonAtInstant> moons, double latitude) {
  const ObserverTerms terms = observerTerms(latitude);
  ParallelVisibility parallel;
  parallel.arcs.reserve(moons.size());
  for (const MoonAtInstant& moon : moons) {
    ParallelVisibility::Arc arc;
    arc.hourAngleAtGreenwich = moon.apparentSidereal - moon.rightAscension;
    // The altitude at the hour angle h (degrees): longitude east = h - hour angle at Greenwich.
    const auto altitudeAtHourAngle = [&](double hourAngle) {
      return topocentricAltitude(moon, arc.hourAngleAtGreenwich - hourAngle, terms);
    };
    double highHourAngle = 0, lowHourAngle = 180;
    double high = altitudeAtHourAngle(highHourAngle), low = altitudeAtHourAngle(lowHourAngle);
    if (!(high > 0)) {
      arc.halfWidth = -1;
    } else if (low > 0) {
      arc.halfWidth = 181;
    } else {
      // Regula falsi with the Illinois step, kept within the bracket.
      int side = 0;
      for (int pass = 0; pass < 100 && lowHourAngle - highHourAngle > 1e-9; ++pass) {
        double next = highHourAngle + high * (lowHourAngle - highHourAngle) / (high - low);
        if (!(next > highHourAngle && next < lowHourAngle)) {
          next = (highHourAngle + lowHourAngle) / 2;
        }
        const double altitude = altitudeAtHourAngle(next);
        if (altitude > 0) {
          highHourAngle = next;
          high = altitude;
          if (side == 1) low /= 2;
          side = 1;
        } else {
          lowHourAngle = next;
          low = altitude;
          if (side == -1) high /= 2;
          side = -1;
        }
      }
      arc.halfWidth = highHourAngle;
    }
    parallel.arcs.push_back(arc);
  }
  return parallel;
}

EclipseVisibility visibilityOnParallel(const ParallelVisibility& parallel, double longitudeEast) {
  std::size_t above = 0;
  for (const ParallelVisibility::Arc& arc : parallel.arcs) {
    const double hourAngle = normalLongitudeDegrees(arc.hourAngleAtGreenwich + longitudeEast);
    if (std::fabs(hourAngle) <= arc.halfWidth) ++above;
  }
  return verdictOfCount(above, parallel.arcs.size());
}

bool visibilityChangesNear(const ParallelVisibility& parallel, double longitudeEast,
                           double halfWidthDegrees) {
  if (!(halfWidthDegrees > 0)) return false;
  // The ends of the arcs within reach, as offsets from the place's longitude.
  std::vector<double> ends;
  for (const ParallelVisibility::Arc& arc : parallel.arcs) {
    if (arc.halfWidth < 0 || arc.halfWidth >= 180) continue;  // no end
    for (const double end : {arc.halfWidth, -arc.halfWidth}) {
      const double offset = normalLongitudeDegrees(end - arc.hourAngleAtGreenwich - longitudeEast);
      if (std::fabs(offset) < halfWidthDegrees) ends.push_back(offset);
    }
  }
  if (ends.empty()) return false;
  std::sort(ends.begin(), ends.end());
  // The verdict at the reach's west end, between the arcs' ends and at its
  // east end.
  const EclipseVisibility first = visibilityOnParallel(parallel, longitudeEast - halfWidthDegrees);
  double previous = -halfWidthDegrees;
  ends.push_back(halfWidthDegrees);
  for (const double end : ends) {
    const double between = (previous + end) / 2;
    if (visibilityOnParallel(parallel, longitudeEast + between) != first) return true;
    previous = end;
  }
  return visibilityOnParallel(parallel, longitudeEast + halfWidthDegrees) != first;
}

GeoPoint subLunarPoint(const MoonAtInstant& moon) {
  // On the Moon's meridian the topocentric hour angle is 0 and the altitude is
  // 90 - |latitude - topocentric declination|: the latitude that equals the
  // topocentric declination seen from it. A few passes settle it, since the
  // parallax changes that declination by less than a degree.
  GeoPoint point{normalLongitudeDegrees(moon.rightAscension - moon.apparentSidereal),
                 degreesOf(moon.declination)};
  const double sinDeclination = std::sin(moon.declination);
  const double cosDeclination = std::cos(moon.declination);
  // Each pass needs only the tangent of the latitude the pass before found.
  double tanLatitude = std::tan(moon.declination);
  for (int pass = 0; pass < 8; ++pass) {
    const GeocentricPlace place = geocentricPlaceOfTangent(tanLatitude);
    tanLatitude = (sinDeclination - place.rhoSinPhi * moon.sinParallax) /
                  (cosDeclination - place.rhoCosPhi * moon.sinParallax);
    const double latitude = degreesOf(std::atan(tanLatitude));
    const bool settled = std::fabs(latitude - point.latitude) < 1e-9;
    point.latitude = latitude;
    if (settled) break;
  }
  return point;
}

std::vector<std::vector<GeoPoint>> horizonCurve(const MoonAtInstant& moon, double stepDegrees) {
  const GeoPoint centre = subLunarPoint(moon);
  const int steps = std::max(3, static_cast<int>(std::lround(360.0 / stepDegrees)));
  std::vector<GeoPoint> curve;
  curve.reserve(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k < steps; ++k) {
    const double azimuth = 360.0 * k / steps;
    // The altitude falls by about one degree per degree away from the
    // sub-lunar point, so the distance moves by the altitude found.
    double distance = 90.0;
    GeoPoint point = pointAtDistance(centre, azimuth, distance);
    for (int pass = 0; pass < 20; ++pass) {
      const double altitude = altitudeAt(moon, point);
      if (std::fabs(altitude) < 1e-7) break;
      distance += altitude;
      point = pointAtDistance(centre, azimuth, distance);
    }
    // An instant whose sky cannot be computed (a Delta T beyond all
    // reason) has no curve.
    if (!std::isfinite(point.longitudeEast) || !std::isfinite(point.latitude)) return {};
    curve.push_back(point);
  }
  curve.push_back(curve.front());
  return cutAtAntimeridian(curve);
}

std::vector<std::vector<GeoPoint>> cutAtAntimeridian(std::span<const GeoPoint> line) {
  std::vector<std::vector<GeoPoint>> pieces;
  if (line.empty()) return pieces;
  pieces.emplace_back();
  pieces.back().push_back(line.front());
  for (std::size_t i = 1; i < line.size(); ++i) {
    const GeoPoint& from = line[i - 1];
    const GeoPoint& to = line[i];
    if (std::fabs(to.longitudeEast - from.longitudeEast) > 180.0) {
      // Eastward across 180 when the step starts in the east, else westward.
      const double edge = from.longitudeEast > 0 ? 180.0 : -180.0;
      const double unwrapped = to.longitudeEast + 2 * edge;
      const double fraction = (edge - from.longitudeEast) / (unwrapped - from.longitudeEast);
      const double latitude = from.latitude + fraction * (to.latitude - from.latitude);
      pieces.back().push_back({edge, latitude});
      pieces.emplace_back();
      pieces.back().push_back({-edge, latitude});
    }
    pieces.back().push_back(to);
  }
  // The first and the last piece of a closed line meet at its first point: one piece.
  if (pieces.size() > 1 && line.size() > 1 &&
      line.front().longitudeEast == line.back().longitudeEast &&
      line.front().latitude == line.back().latitude) {
    std::vector<GeoPoint> first = std::move(pieces.front());
    pieces.erase(pieces.begin());
    pieces.back().insert(pieces.back().end(), first.begin() + 1, first.end());
  }
  std::erase_if(pieces, [](const std::vector<GeoPoint>& piece) { return piece.size() < 2; });
  return pieces;
}

}  // namespace umbrarium::sky
