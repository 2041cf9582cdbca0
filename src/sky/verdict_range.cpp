#include "sky/verdict_range.h"

#include <algorithm>
#include <cmath>

#include "sky/moon_position.h"

namespace umbrarium::sky {

namespace {

// The most a topocentric altitude changes for a second of Delta T, degrees:
// an altitude changes by at most as much as the Earth turns (cos latitude
// times sin azimuth of it), the parallax by a few hundredths of that.
constexpr double kAltitudeDegreesPerSecond = 1.05 * kEarthRotationDegreesPerSecond;

// Samples a quarter of the span apart, from -span to +span.
constexpr int kSampleSteps = 8;
// Bisection stops when the bracket is this narrow, seconds.
constexpr double kCrossingSeconds = 0.5;

// The Moon's altitudes at the judged instants with Delta T offset by `d`.
// An instant whose nominal altitude is farther from 0 than the Earth can
// turn it within the offset keeps its side of the horizon there, without
// working the altitude out; one that does so over the whole span is fixed.
class AltitudesAcrossDeltaT {
 public:
  AltitudesAcrossDeltaT(const canon::EclipseRecord& record, double deltaTSeconds,
                        std::span<const double> judged, std::span<const double> nominalAltitudes,
                        double spanSeconds, double longitudeWest, const ObserverTerms& terms)
      : record_(record),
        base_(canon::timeBase(record, deltaTSeconds)),
        judged_(judged),
        nominal_(nominalAltitudes),
        reach_(kAltitudeDegreesPerSecond * spanSeconds),
        longitudeWest_(longitudeWest),
        terms_(terms) {}

  double altitude(std::size_t instant, double d) const {
    canon::TimeBase base = base_;
    base.deltaTSeconds += d;
    return topocentricAltitude(moonAtInstant(record_, base, judged_[instant]),
                               longitudeWest_, terms_);
  }

  bool fixed(std::size_t instant) const { return !(std::fabs(nominal_[instant]) <= reach_); }

  bool above(std::size_t instant, double d) const {
    if (!(std::fabs(nominal_[instant]) <= kAltitudeDegreesPerSecond * std::fabs(d))) {
      return nominal_[instant] > 0;
    }
    return altitude(instant, d) > 0;
  }

  EclipseVisibility verdict(double d) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < judged_.size(); ++i) count += above(i, d);
    return verdictOfCount(count, judged_.size());
  }

  // The offset between `low` and `high` at which the instant's Moon crosses
  // the horizon, given that it is on different sides at the two (above at
  // `low` when lowAbove).
  double crossing(std::size_t instant, double low, double high, bool lowAbove) const {
    while (high - low > kCrossingSeconds) {
      const double middle = (low + high) / 2;
      if (above(instant, middle) == lowAbove) {
        low = middle;
      } else {
        high = middle;
      }
    }
    return (low + high) / 2;
  }

  std::size_t size() const { return judged_.size(); }

 private:
  const canon::EclipseRecord& record_;
  canon::TimeBase base_;  // with the nominal Delta T
  std::span<const double> judged_;
  std::span<const double> nominal_;  // the altitudes with the nominal Delta T
  double reach_;                     // the most the span can change an altitude, degrees
  double longitudeWest_;
  const ObserverTerms& terms_;
};

// The changes walking from the nominal Delta T over the crossings (in the
// order walked), with the verdict of each stretch between them.
void addChanges(VerdictRange& range, EclipseVisibility nominal,
                const std::vector<double>& crossings, const std::vector<EclipseVisibility>& beyond) {
  EclipseVisibility current = nominal;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    if (beyond[i] == current) continue;
    current = beyond[i];
    range.changes.push_back({crossings[i], current});
  }
}

}  // namespace

VerdictRange verdictRange(const canon::EclipseRecord& record, double deltaTSeconds,
                          double spanSeconds, std::span<const double> judged,
                          std::span<const double> nominalAltitudes, double longitudeWest,
                          const ObserverTerms& terms) {
  const AltitudesAcrossDeltaT altitudes(record, deltaTSeconds, judged, nominalAltitudes,
                                        spanSeconds, longitudeWest, terms);
  VerdictRange range;
  std::size_t above = 0;
  double nearest = INFINITY;
  for (const double altitude : nominalAltitudes) {
    above += altitude > 0;
    nearest = std::min(nearest, std::fabs(altitude));
  }
  const EclipseVisibility nominal = verdictOfCount(above, altitudes.size());
  range.verdicts = {nominal};
  if (!(spanSeconds > 0) || !(nearest <= kAltitudeDegreesPerSecond * spanSeconds)) return range;

  // The crossings of the horizon within the span, each instant's found
  // between samples on either side of it.
  std::vector<double> crossings;
  for (std::size_t i = 0; i < altitudes.size(); ++i) {
    if (altitudes.fixed(i)) continue;
    double previous = -spanSeconds;
    bool previousAbove = altitudes.above(i, previous);
    for (int step = 1; step <= kSampleSteps; ++step) {
      const double d = spanSeconds * (2.0 * step - kSampleSteps) / kSampleSteps;
      const bool nowAbove = altitudes.above(i, d);
      if (nowAbove != previousAbove) {
        crossings.push_back(altitudes.crossing(i, previous, d, previousAbove));
      }
      previous = d;
      previousAbove = nowAbove;
    }
  }
  std::sort(crossings.begin(), crossings.end());

  // The verdict of each stretch between crossings, at its middle.
  std::vector<double> larger, smaller;
  std::vector<EclipseVisibility> beyondLarger, beyondSmaller;
  double from = -spanSeconds;
  std::vector<EclipseVisibility> found = {nominal};
  for (std::size_t k = 0; k <= crossings.size(); ++k) {
    const double to = k < crossings.size() ? crossings[k] : spanSeconds;
    const EclipseVisibility verdict = altitudes.verdict((from + to) / 2);
    found.push_back(verdict);
    // The stretch beyond a crossing, seen from the nominal Delta T.
    if (k > 0 && from > 0) {
      larger.push_back(from);
      beyondLarger.push_back(verdict);
    }
    if (k < crossings.size() && to < 0) {
      smaller.insert(smaller.begin(), to);
      beyondSmaller.insert(beyondSmaller.begin(), verdict);
    }
    from = to;
  }
  addChanges(range, nominal, larger, beyondLarger);
  addChanges(range, nominal, smaller, beyondSmaller);

  range.verdicts.clear();
  for (const EclipseVisibility verdict :
       {EclipseVisibility::None, EclipseVisibility::Partly, EclipseVisibility::Whole}) {
    if (std::find(found.begin(), found.end(), verdict) != found.end()) {
      range.verdicts.push_back(verdict);
    }
  }
  return range;
}

}  // namespace umbrarium::sky
