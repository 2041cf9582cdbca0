/*
 * Finds the lunar eclipses lunation by lunation and turns each into a canon line.
 * canonLinesForYears walks the lunations from lunationsCoveringYears. For each one,
 * eclipseOfLunation calls leastDistanceNearFullMoon, which runs Newton steps on motionAt; it then
 * samples the geometry at Chebyshev nodes around a whole reference hour and fits polynomials into
 * the line's integer units through fitElement. Finally it formats and re-parses its own line, so
 * that the kind and magnitudes come from the rounded coefficients a reader of the file will see,
 * not from the ephemeris. No state is shared between calls.
 */
#include "generator/search.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "canon/calendar.h"
#include "sky/instants.h"
#include "canon/record.h"
#include "generator/canon_line.h"
#include "generator/fit.h"
#include "generator/geometry.h"

namespace umbrarium::generator {
namespace {

// The rate error of a central difference shrinks with the square of this step.
constexpr double kStepDays = 0.01;         // 14.4 minutes, for the rates by central differences
constexpr double kSettledDays = 1e-7;      // about 9 ms, above the noise of the positions
constexpr double kFarFromShadowDeg = 2.2;  // beyond any penumbra + Moon's radius
constexpr int kMaximumIterations = 30;

// Position of the Moon's centre relative to the shadow, degrees, and its rate,
// degrees per day, at jdTT.
struct Motion {
  double x = 0, y = 0, xRate = 0, yRate = 0;
};

// Each call makes three pairs of Moon and Sun lookups: one at jdTT and one on each side for the
// rates.
Motion motionAt(const Ephemeris& ephemeris, double jdTT) {
  const ShadowOffset now = moonOffsetFromShadow(ephemeris.moon(jdTT), ephemeris.sun(jdTT));
  const ShadowOffset before =
      moonOffsetFromShadow(ephemeris.moon(jdTT - kStepDays), ephemeris.sun(jdTT - kStepDays));
  const ShadowOffset after =
      moonOffsetFromShadow(ephemeris.moon(jdTT + kStepDays), ephemeris.sun(jdTT + kStepDays));
  return Motion{now.xDeg, now.yDeg, (after.xDeg - before.xDeg) / (2 * kStepDays),
                (after.yDeg - before.yDeg) / (2 * kStepDays)};
}

// Fits one element over the samples; `index` is its first coefficient.
void fitElement(CanonLine& line, int index, int degree, const std::vector<double>& t,
                const std::vector<double>& values) {
  // Each coefficient's field decimals are passed so the fit gives integer units of that field.
  // Coefficient k goes to slot index + k, so a cubic fills four consecutive slots.
  std::vector<int> grids;
  for (int k = 0; k <= degree; ++k) {
    grids.push_back(kCoefficientFields[static_cast<std::size_t>(index + k)].decimals);
  }
  const std::vector<long long> units = fitPolynomialOnGrids(t, values, grids);
  for (int k = 0; k <= degree; ++k) line.units[static_cast<std::size_t>(index + k)] = units[k];
}

}  // namespace

// Minimises D^2 = x^2 + y^2 by driving its half-derivative x x' + y y' to zero. The step divides
// by the squared speed, treating the motion as straight and uniform over one step. Iteration
// starts at the mean full moon.
std::optional<LeastDistance> leastDistanceNearFullMoon(const Ephemeris& ephemeris, long lunation) {
  double jd = meanFullMoonJulianDay(lunation);
  for (int i = 0; i < kMaximumIterations; ++i) {
    const Motion m = motionAt(ephemeris, jd);
    const double speedSquared = m.xRate * m.xRate + m.yRate * m.yRate;
    if (i == 0) {
      // The cross product over the speed is the perpendicular distance from the shadow's centre to
      // the straight line through the first estimate along its velocity. It is tested only once,
      // before any step.
      const double pathDistance =
          std::fabs(m.x * m.yRate - m.y * m.xRate) / std::sqrt(speedSquared);
      if (pathDistance > kFarFromShadowDeg) return std::nullopt;
    }
    const double step = -(m.x * m.xRate + m.y * m.yRate) / speedSquared;
    jd += step;
    // The distance is recomputed at the updated jd rather than reusing m, which belongs to the
    // instant before the last step.
    if (std::fabs(step) < kSettledDays) {
      const ShadowOffset at = moonOffsetFromShadow(ephemeris.moon(jd), ephemeris.sun(jd));
      return LeastDistance{jd, std::hypot(at.xDeg, at.yDeg)};
    }
  }
  // Reached only after 30 steps that are all at least 1e-7 day.
  throw std::runtime_error("the least distance near lunation " + std::to_string(lunation) +
                           " did not settle");
}

std::optional<CanonEntry> eclipseOfLunation(const Ephemeris& ephemeris, long lunation) {
  const std::optional<LeastDistance> least = leastDistanceNearFullMoon(ephemeris, lunation);
  if (!least) return std::nullopt;
  const EclipseGeometry atMaximum = eclipseGeometryAt(ephemeris, least->jdTT);
  const Magnitudes onEphemeris =
      eclipseMagnitudes(least->distanceDeg, atMaximum.penumbraRadiusDeg, atMaximum.umbraRadiusDeg,
                        atMaximum.moonRadiusDeg);
  // A magnitude of zero or less means D is at least penumbra + s, so the Moon's limb never enters
  // the penumbra.
  if (onEphemeris.penumbral <= 0.0) return std::nullopt;

  // Reference instant: the whole hour of TT nearest the maximum, on the date
  // of the program's calendar.
  const double hoursFromEpoch = std::floor((least->jdTT - 0.5) * 24.0 + 0.5);
  // Because JD starts at noon, subtracting 0.5 counts from midnight before rounding to the hour.
  // For jdTT 2451550.26: 2451549.76 * 24 = 58837194.24, then +0.5 and floor give 58837194 hours.
  // That gives 2451550.25, which is 18 h TT.
  const double jdReferenceHour = 0.5 + hoursFromEpoch / 24.0;
  // Round trip through the calendar: the hour recovered from the date must be a whole number from
  // 0 to 23 within 1e-4, otherwise the run stops.
  const canon::CalendarDate date = canon::calendarDateOfJulianDay(jdReferenceHour);
  const double jdDate = canon::julianDayOfDate(date.year, date.month, date.day);
  const double hourOfDay = (jdReferenceHour - jdDate) * 24.0;
  const long referenceHour = std::lround(hourOfDay);
  if (std::fabs(hourOfDay - static_cast<double>(referenceHour)) > 1e-4 || referenceHour < 0 ||
      referenceHour > 23) {
    throw std::runtime_error("the calendar does not give back the date of JD " +
                             std::to_string(jdReferenceHour));
  }
  // Rebuilt from the date and the whole hour, so the samples are centred exactly on what the
  // line's date and hour fields state.
  const double jdReference = jdDate + static_cast<double>(referenceHour) / 24.0;

  // Samples over the fit window at Chebyshev nodes, which keeps the error of
  // the fits nearly even across the window.
  const int count = kFitSampleCount;
  std::vector<double> t(count), x(count), y(count), penumbra(count), umbra(count),
      moonRadius(count), rightAscension(count), declination(count), parallax(count);
  std::vector<EclipseGeometry> samples(count);
  for (int i = 0; i < count; ++i) {
    // The nodes ascend from -4 cos(pi/96), about -3.998 h, to +3.998 h. They crowd toward the ends
    // and never reach ±4 exactly.
    t[i] = -kFitHalfWidthHours * std::cos(std::numbers::pi * (i + 0.5) / count);
    samples[i] = eclipseGeometryAt(ephemeris, jdReference + t[i] / 24.0);
  }
  // Copies each field into its own series. Right ascension is unwrapped: 359.9 followed by 0.1
  // becomes 360.1, because remainder(-359.8, 360) is 0.2.
  for (int i = 0; i < count; ++i) {
    const EclipseGeometry& g = samples[i];
    x[i] = g.offset.xDeg;
    y[i] = g.offset.yDeg;
    penumbra[i] = g.penumbraRadiusDeg;
    umbra[i] = g.umbraRadiusDeg;
    moonRadius[i] = g.moonRadiusDeg;
    // Unwrapped across 0/360: each sample follows on from the one before.
    rightAscension[i] =
        i == 0 ? g.moonRightAscensionDeg
               : rightAscension[i - 1] +
                     std::remainder(g.moonRightAscensionDeg - rightAscension[i - 1], 360.0);
    declination[i] = g.moonDeclinationDeg;
    parallax[i] = g.moonParallaxDeg;
  }

  CanonLine line;
  line.year = static_cast<int>(date.year);
  line.month = date.month;
  line.day = static_cast<int>(date.day);
  line.referenceHour = static_cast<int>(referenceHour);
  line.saros = sarosNumber(least->jdTT);
  // x and y are fitted as cubics; the other elements are fitted as quadratics.
  fitElement(line, kXIndex, 3, t, x);
  fitElement(line, kYIndex, 3, t, y);
  fitElement(line, kPenumbraIndex, 2, t, penumbra);
  fitElement(line, kUmbraIndex, 2, t, umbra);
  fitElement(line, kMoonRadiusIndex, 2, t, moonRadius);
  fitElement(line, kRightAscensionIndex, 2, t, rightAscension);
  fitElement(line, kDeclinationIndex, 2, t, declination);
  fitElement(line, kParallaxIndex, 2, t, parallax);
  // Right ascension at the reference instant in [0, 360).
  const long long fullTurn = 360LL * 100000LL;
  long long& ra0 = line.units[kRightAscensionIndex];
  // fullTurn is 360 degrees at five decimals, the scale taken here for the constant
  // right-ascension term. The double modulo also maps negatives, so -100 becomes 35999900. The
  // rate terms are unaffected by whole turns.
  ra0 = ((ra0 % fullTurn) + fullTurn) % fullTurn;

  // Magnitudes and kind from the line's own rounded elements at the maximum
  // that the program finds from them.
  line.kind = 4;
  // Placeholders that let the line be formatted and parsed before its real magnitudes and kind are
  // known.
  line.penumbralMagnitudeText = "0.000";
  line.umbralMagnitudeText = "-0.0000";
  // The line's own maximum can differ slightly from the ephemeris one because of rounding.
  // Deriving the magnitudes from it keeps the stored kind consistent with what a reader of the
  // file computes.
  const canon::EclipseRecord record = canon::parseEclipseRecord(formatCanonLine(line));
  const sky::MaximumResult maximum = sky::findMaximum(record);
  if (!maximum.settled) {
    throw std::runtime_error("the maximum of the line for JD " + std::to_string(least->jdTT) +
                             " does not settle");
  }
  const double distance =
      std::hypot(canon::xAt(record, maximum.tMax), canon::yAt(record, maximum.tMax));
  const Magnitudes onLine = eclipseMagnitudes(
      distance, canon::penumbraRadiusAt(record, maximum.tMax),
      canon::umbraRadiusAt(record, maximum.tMax), canon::moonRadiusAt(record, maximum.tMax));
  line.kind = eclipseKind(onLine);
  line.penumbralMagnitudeText = penumbralMagnitudeText(onLine.penumbral, line.kind);
  line.umbralMagnitudeText = umbralMagnitudeText(onLine.umbral, line.kind);
  // The entry keeps the ephemeris maximum, while the kind and magnitudes in the line come from the
  // line's own maximum.
  return CanonEntry{least->jdTT, line.year, formatCanonLine(line)};
}

LunationRange lunationsCoveringYears(int firstYear, int lastYear) {
  const double jdFirst = canon::julianDayOfDate(firstYear, 1, 1);
  const double jdEnd = canon::julianDayOfDate(lastYear + 1, 1, 1);
  // Floor and ceil round outward, and two extra lunations at each end catch full moons whose
  // reference date could still fall inside the years.
  return LunationRange{static_cast<long>(std::floor(lunationOfJulianDay(jdFirst))) - 2,
                       static_cast<long>(std::ceil(lunationOfJulianDay(jdEnd))) + 2};
}

std::vector<std::string> canonLinesForYears(const Ephemeris& ephemeris, int firstYear,
                                            int lastYear) {
  const LunationRange range = lunationsCoveringYears(firstYear, lastYear);
  std::vector<std::string> lines;
  // Lunations run in increasing order, so the lines come out chronologically. The margin lunations
  // are dropped by the year filter on the reference date.
  for (long lunation = range.first; lunation <= range.last; ++lunation) {
    const std::optional<CanonEntry> entry = eclipseOfLunation(ephemeris, lunation);
    if (entry && entry->year >= firstYear && entry->year <= lastYear) lines.push_back(entry->line);
  }
  return lines;
}

}  // namespace umbrarium::generator
