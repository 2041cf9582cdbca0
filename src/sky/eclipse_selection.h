// A search by what was seen: the magnitude that measures an eclipse of its
// kind, and how a place saw an eclipse (whole, in part, the Moon rising or
// setting during it), for the subcommands' --min-magnitude and --seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "canon/record.h"
#include "sky/eclipse_report.h"

namespace umbrarium::sky {

// The magnitude of an eclipse as its kind is measured, as the canon holds
// it: the umbral magnitude of a total or partial eclipse, the penumbral one
// of a penumbral eclipse (kinds 3 and 4).
double measuringMagnitude(const canon::EclipseRecord& record);

// How a place saw an eclipse.
enum class Sighting : std::uint8_t {
  Whole,    // the verdict is whole
  Part,     // the verdict is part
  Rising,   // part, the Moon rising during the eclipse
  Setting,  // part, the Moon setting during it
};

// "whole", "part", "rising" or "setting"; none for another name.
std::optional<Sighting> sightingNamed(std::string_view name);

// Whether the report's place saw the eclipse so. The Moon rises during the
// eclipse when it is below the horizon at one of the instants that decide
// the verdict (decidesVerdict) and above it at the next, by the altitudes
// the verdict is judged on; it sets when it is above at one and below at the
// next. (An eclipse near a pole can see both.) False for a report without
// a place.
bool seenAs(const EclipseReport& report, Sighting sighting);

}  // namespace umbrarium::sky
