// Option 2: the place menu and the list of the eclipses visible from a place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "numbers/number_text.h"
#include "sky/observer.h"
#include "visibility/places.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::visibility {

// The picture of one list line: year, month, day, then T1, h1, T2, h2, Tm, hm,
// T3, h3, T4, h4 and the magnitude between double and single bars, and the
// Saros number.
extern const std::string kVisibleEclipsesTemplate;

// Geometric altitude of the centre of the Moon (degrees, unrounded, no
// refraction, no dip) for an observer at sea level at the place, t hours of
// Dynamical Time from the record's reference instant, Delta T in seconds.
// Raises visibleFlag when the altitude is strictly above 0; never lowers it.
double moonAltitude(const canon::EclipseRecord& record, double deltaTSeconds, double t,
                    const Place& place, const sky::ObserverTerms& terms, bool& visibleFlag);

// The altitude cell: the altitude rounded to whole degrees (halves to even),
// right-aligned in 3 characters, as " 35", "  0", " -5", "-12".
std::string altitudeCell(double altitudeDegrees);

// The values of the list line of one eclipse seen from a place, in Universal
// Time with the record's Delta T, or nothing when the Moon is above the
// horizon at none of the instants. A contact that the eclipse does not have,
// or whose computation does not settle, gets blank cells.
std::optional<numbers::TemplateValues> visibleEclipseRowValues(const canon::EclipseRecord& record,
                                                               double deltaTSeconds,
                                                               const Place& place);

// The list line (76 characters), or nothing when the eclipse is not visible.
std::optional<std::string> visibleEclipseLine(const canon::EclipseRecord& record,
                                              double deltaTSeconds, const Place& place);

// Option 2: the place menu and the list of eclipses visible from the place,
// again and again until the user answers 0 at the place menu. `memory` is
// kept by the caller for the whole run.
void listVisibleEclipses(console::Console& console, PlaceMemory& memory,
                         const std::filesystem::path& canonPath = canon::kCanonFileName);

}  // namespace umbrarium::visibility
