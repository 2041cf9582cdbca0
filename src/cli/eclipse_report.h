// What the command line says of one eclipse: the canon's own figures, the
// instants in the chosen time scale with their position angles, and, for a
// place, the Moon's altitude and azimuth at each instant and the verdict.
// Everything is computed by the astronomy core; this only gathers it.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "canon/record.h"
#include "sky/moon_position.h"
#include "sky/visibility.h"

namespace umbrarium::cli {

enum class TimeScale { Universal, Dynamical };

// A place on the Earth: longitude in degrees, positive EAST; latitude in
// degrees, positive north.
struct Observer {
  double longitudeEast = 0;
  double latitude = 0;
};

// The instants in the order they happen, by their names in the outputs.
enum class InstantName { P1, U1, U2, Max, U3, U4, P4 };
inline constexpr std::array<InstantName, 7> kInstantOrder = {
    InstantName::P1, InstantName::U1, InstantName::U2, InstantName::Max,
    InstantName::U3, InstantName::U4, InstantName::P4};
// How an instant is named: its key in JSON and CSV, and its line in the text
// of one eclipse; in the order of InstantName.
struct InstantNaming {
  std::string_view key;    // "p1", "u1", "u2", "max", "u3", "u4", "p4"
  std::string_view label;  // "U1   first contact with the umbra"
};
inline constexpr std::array<InstantNaming, 7> kInstantNamings = {{
    {"p1", "P1   first contact with the penumbra"},
    {"u1", "U1   first contact with the umbra"},
    {"u2", "U2   total eclipse begins"},
    {"max", "Max  maximum of the eclipse"},
    {"u3", "U3   total eclipse ends"},
    {"u4", "U4   last contact with the umbra"},
    {"p4", "P4   last contact with the penumbra"},
}};

inline std::string_view instantKey(InstantName name) {
  return kInstantNamings[static_cast<std::size_t>(name)].key;
}
inline std::string_view instantLabel(InstantName name) {
  return kInstantNamings[static_cast<std::size_t>(name)].label;
}

struct InstantReport {
  InstantName name = InstantName::Max;
  double julianDay = 0;                      // in the report's time scale
  double positionAngle = 0;                  // degrees from the north through the east
  std::optional<sky::HorizontalPlace> moon;  // for a place: altitude and azimuth, degrees
};

// A moonrise or moonset between the first and the last contact with the
// penumbra, on the rise-and-set convention (the upper limb on the horizon,
// with the standard refraction).
struct HorizonCrossing {
  bool rises = false;
  double julianDay = 0;  // in the report's time scale
};

// From the first to the last instant at which some phase of the eclipse is
// seen from a place: the Moon's upper limb above the horizon between the
// first and the last contact with the penumbra.
struct SeenSpan {
  double firstJulianDay = 0;  // in the report's time scale
  double lastJulianDay = 0;
};

struct EclipseReport {
  int year = 0, month = 0, day = 0;  // the canon date
  int kind = 0;                      // 1 total, 2 partial, 3 total penumbral, 4 penumbral
  int saros = 0;
  double magnitudeUmbral = 0;  // as the canon holds them
  double magnitudePenumbral = 0;
  double deltaTSeconds = 0;
  TimeScale timeScale = TimeScale::Universal;
  std::vector<InstantReport> instants;  // those the eclipse has, in kInstantOrder
  sky::GeoPoint subLunar;               // at the maximum
  // At the maximum, degrees (geocentric).
  double penumbraRadius = 0, umbraRadius = 0, moonRadius = 0;
  // For a place.
  std::optional<sky::EclipseVisibility> verdict;
  std::vector<HorizonCrossing> horizonCrossings;  // in time order
  std::optional<SeenSpan> seen;                    // none if the Moon stays down
  std::optional<double> sunAltitude;               // at the maximum, degrees, geometric

  const InstantReport* instant(InstantName name) const;
};

// The report of one eclipse with the given Delta T (seconds), in the given
// time scale, seen from `observer` when there is one.
EclipseReport eclipseReport(const canon::EclipseRecord& record, double deltaTSeconds,
                            TimeScale timeScale, const std::optional<Observer>& observer);

// "total", "partial", "total penumbral", "penumbral"; "unknown" otherwise.
std::string_view kindName(int kind);
// "whole", "part", "none".
std::string_view verdictName(sky::EclipseVisibility verdict);

}  // namespace umbrarium::cli
