#include "eclipse/magnitude_dialogue.h"

#include <cmath>
#include <string>

#include "canon/calendar.h"
#include "canon/eclipse_time.h"
#include "console/console.h"
#include "console/numbers.h"
#include "sky/magnitudes.h"

namespace umbrarium::eclipse {

double universalHoursOfTypedTime(double typed) {
  constexpr double kNudge = static_cast<double>(0.0000000001f);
  const double sign = typed > 0 ? 1.0 : typed < 0 ? -1.0 : 0.0;
  const double nudged = typed + sign * kNudge;
  const double fraction = canon::fractionalPart(nudged);
  const double minutesAndSeconds = 100 * fraction;
  return std::trunc(nudged) + std::trunc(minutesAndSeconds) / 60 +
         canon::fractionalPart(minutesAndSeconds) / 36;
}

double hoursFromReference(const canon::EclipseRecord& record, double hoursUT, double deltaT) {
  return canon::eclipseTimeOfUniversalHours(canon::timeBase(record, deltaT), hoursUT).hoursTT;
}

void magnitudeAtTimeDialogue(console::Console& console, const canon::EclipseRecord& record,
                             double deltaT) {
  console.writeLine("");
  console.writeLine("");
  console.writeLine("");
  console.nextZone();
  console.writeLine("The umbra and the penumbra");
  console.nextZone();
  console.writeLine("are supposed to be circular.");
  console.writeLine("");
  console.nextZone();
  console.writeLine("P is the position angle (in degrees)");
  console.nextZone();
  console.writeLine("of the MOON with respect to the center of the shadow.");
  console.writeLine("");
  for (;;) {
    console.writeLine("");
    const double typed = console.askNumber("  Time, UT (HH.MMSS)  (99 to return to menu)  = ");
    if (typed == kReturnToMenu) return;
    const double t = hoursFromReference(record, universalHoursOfTypedTime(typed), deltaT);
    const sky::MagnitudesAtInstant magnitudes = sky::magnitudesAt(record, t);
    console.writeLine("");
    console.writeLine("");
    console::writeUsing(console, "    magnitude in penumbra    ##.####", {magnitudes.penumbral});
    console::writeUsing(console, "    magnitude in umbra       ##.####", {magnitudes.umbral});
    console::writeUsing(console, "&P = ###.##", {std::string(42, ' '), magnitudes.positionAngle});
    console.writeLine("");
  }
}

}  // namespace umbrarium::eclipse
