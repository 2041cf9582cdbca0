// The magnitudes of the accepted eclipse and the Moon's position angle at
// instants the user types in Universal Time.
#pragma once

#include "canon/record.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::eclipse {

// The answer that ends the dialogue.
inline constexpr double kReturnToMenu = 99;

// Hours of Universal Time of a time typed as HH.MMSS: the integer part is the
// hours, the first two decimals the minutes and the rest the seconds, all
// three with the sign of the number; minutes and seconds above 59 add their
// value. A nudge of 1e-10 (single precision) away from zero first makes the
// decimals come out as typed (1.15 is 1 h 15 min, not 1 h 14 min 100 s).
double universalHoursOfTypedTime(double typed);

// Hours from the record's reference instant (TD) of the UT hours `hoursUT`
// of the day, for Delta T in seconds, taken on the day that puts the instant
// within 12 hours of the reference instant.
double hoursFromReference(const canon::EclipseRecord& record, double hoursUT, double deltaT);

// The dialogue: asks for times until 99, answering each with the magnitudes
// and the position angle through their templates.
void magnitudeAtTimeDialogue(console::Console& console, const canon::EclipseRecord& record,
                             double deltaT);

}  // namespace umbrarium::eclipse
