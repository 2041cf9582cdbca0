#include "sky/eclipse_selection.h"

#include <array>
#include <utility>

namespace umbrarium::sky {

namespace {

constexpr std::array<std::pair<std::string_view, Sighting>, 4> kSightingNames = {{
    {"whole", Sighting::Whole},
    {"part", Sighting::Part},
    {"rising", Sighting::Rising},
    {"setting", Sighting::Setting},
}};

// Whether the Moon crosses the horizon upward (`rises`) or downward
// between two of the instants that decide the verdict, one after the other.
bool crossesHorizon(const EclipseReport& report, bool rises) {
  std::optional<bool> wasUp;
  for (const EclipseInstant& instant : report.instants) {
    if (!decidesVerdict(instant.name) || !instant.moon) continue;
    const bool up = instant.moon->altitude > 0;
    if (wasUp && *wasUp != up && up == rises) return true;
    wasUp = up;
  }
  return false;
}

}  // namespace

double measuringMagnitude(const canon::EclipseRecord& record) {
  return canon::readCanonNumber(canon::isUmbral(record.kind) ? record.umbralMagnitudeText
                                                             : record.penumbralMagnitudeText);
}

std::optional<Sighting> sightingNamed(std::string_view name) {
  for (const auto& [known, sighting] : kSightingNames) {
    if (known == name) return sighting;
  }
  return std::nullopt;
}

bool seenAs(const EclipseReport& report, Sighting sighting) {
  if (!report.verdict) return false;
  switch (sighting) {
    case Sighting::Whole:
      return *report.verdict == EclipseVisibility::Whole;
    case Sighting::Part:
      return *report.verdict == EclipseVisibility::Partly;
    case Sighting::Rising:
      return *report.verdict == EclipseVisibility::Partly && crossesHorizon(report, true);
    case Sighting::Setting:
      return *report.verdict == EclipseVisibility::Partly && crossesHorizon(report, false);
  }
  return false;
}

}  // namespace umbrarium::sky
