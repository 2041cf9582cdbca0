#include "cli/eclipse_report.h"

#include <cmath>

#include "canon/calendar.h"
#include "sky/angles.h"
#include "sky/instants.h"
#include "sky/observer.h"
#include "sky/rise_set.h"

namespace umbrarium::cli {

namespace {

struct FoundInstant {
  InstantName name;
  double t;     // hours of TT from the reference instant
  double x, y;  // degrees, for the position angle
  bool judged;  // one of the instants the visibility verdict counts
};

std::vector<FoundInstant> foundInstants(const sky::EclipseInstants& instants) {
  std::vector<FoundInstant> found;
  found.reserve(kInstantOrder.size());
  const auto add = [&](InstantName name, const sky::Contact& contact, bool judged) {
    if (contact.found && std::isfinite(contact.t)) {
      found.push_back({name, contact.t, contact.lastX, contact.lastY, judged});
    }
  };
  add(InstantName::P1, instants.p1, false);
  add(InstantName::U1, instants.t1, true);
  add(InstantName::U2, instants.t2, true);
  if (instants.maxSettled && std::isfinite(instants.tMax)) {
    found.push_back(
        {InstantName::Max, instants.tMax, instants.maxPass.x, instants.maxPass.y, true});
  }
  add(InstantName::U3, instants.t3, true);
  add(InstantName::U4, instants.t4, true);
  add(InstantName::P4, instants.p4, false);
  return found;
}

// The moonrises and moonsets from the first to the last instant found, the
// span in which the Moon is up, and the Sun's altitude at the maximum; with
// the Moon at each instant found (`moons`, in the order of `found`).
template <typename JulianDayOf>
void addHorizonTerms(EclipseReport& report, const canon::EclipseRecord& record,
                     double deltaTSeconds, const std::vector<FoundInstant>& found,
                     const std::vector<sky::MoonAtInstant>& moons, double longitudeWest,
                     const sky::ObserverTerms& terms, const JulianDayOf& julianDayOf) {
  if (found.empty()) return;
  std::vector<double> times, heights;
  times.reserve(found.size());
  heights.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    times.push_back(found[i].t);
    heights.push_back(sky::moonHeightOverHorizonDegrees(moons[i], longitudeWest, terms));
    if (found[i].name == InstantName::Max) {
      report.sunAltitude =
          sky::sunAltitudeDegrees(record, moons[i], found[i].t, longitudeWest, terms);
    }
  }
  bool up = heights.front() > 0;
  std::optional<double> seenFrom = up ? std::optional<double>(times.front()) : std::nullopt;
  double seenUntil = times.front();
  for (const sky::HorizonEvent& event : sky::moonHorizonEventsThrough(
           record, deltaTSeconds, times, heights, longitudeWest, terms)) {
    report.horizonCrossings.push_back({event.rises, julianDayOf(event.t)});
    if (event.rises && !seenFrom) seenFrom = event.t;
    if (!event.rises) seenUntil = event.t;
    up = event.rises;
  }
  if (up) seenUntil = times.back();
  if (seenFrom) report.seen = SeenSpan{julianDayOf(*seenFrom), julianDayOf(seenUntil)};
}

}  // namespace

std::string_view kindName(int kind) {
  switch (kind) {
    case 1:
      return "total";
    case 2:
      return "partial";
    case 3:
      return "total penumbral";
    case 4:
      return "penumbral";
    default:
      return "unknown";
  }
}

std::string_view verdictName(sky::EclipseVisibility verdict) {
  switch (verdict) {
    case sky::EclipseVisibility::Whole:
      return "whole";
    case sky::EclipseVisibility::Partly:
      return "part";
    case sky::EclipseVisibility::None:
      break;
  }
  return "none";
}

const InstantReport* EclipseReport::instant(InstantName name) const {
  for (const InstantReport& report : instants) {
    if (report.name == name) return &report;
  }
  return nullptr;
}

EclipseReport eclipseReport(const canon::EclipseRecord& record, double deltaTSeconds,
                            TimeScale timeScale, const std::optional<Observer>& observer) {
  EclipseReport report;
  report.year = static_cast<int>(record.year);
  report.month = record.month;
  report.day = static_cast<int>(record.day);
  report.kind = record.kind;
  report.saros = static_cast<int>(record.saros);
  report.magnitudeUmbral = canon::readCanonNumber(record.umbralMagnitudeText);
  report.magnitudePenumbral = canon::readCanonNumber(record.penumbralMagnitudeText);
  report.deltaTSeconds = deltaTSeconds;
  report.timeScale = timeScale;

  const sky::EclipseInstants instants = sky::eclipseInstants(record);
  const double julianDayOfReference =
      canon::julianDayOfDate(record.year, record.month, record.day) + record.referenceHour / 24;
  const double scaleShift = timeScale == TimeScale::Universal ? deltaTSeconds / 86400 : 0.0;
  const auto julianDayOf = [&](double t) { return julianDayOfReference + t / 24 - scaleShift; };

  const double longitudeWest = observer ? -observer->longitudeEast : 0.0;
  const sky::ObserverTerms terms =
      observer ? sky::observerTerms(observer->latitude) : sky::ObserverTerms{};
  const std::vector<FoundInstant> found = foundInstants(instants);
  report.instants.reserve(found.size());
  std::size_t judged = 0, judgedAbove = 0;
  std::vector<sky::MoonAtInstant> moons;
  if (observer) moons.reserve(found.size());
  for (const FoundInstant& instant : found) {
    InstantReport entry;
    entry.name = instant.name;
    entry.julianDay = julianDayOf(instant.t);
    entry.positionAngle = sky::positionAngleDegrees(instant.x, instant.y);
    if (observer) {
      moons.push_back(sky::moonAtInstant(record, deltaTSeconds, instant.t));
      entry.moon = sky::topocentricPlace(moons.back(), longitudeWest, terms);
      if (instant.judged) {
        ++judged;
        judgedAbove += entry.moon->altitude > 0;
      }
    }
    report.instants.push_back(entry);
  }

  const double tMax = instants.tMax;
  report.subLunar = sky::subLunarPoint(sky::moonAtInstant(record, deltaTSeconds, tMax));
  report.penumbraRadius = canon::penumbraRadiusAt(record, tMax);
  report.umbraRadius = canon::umbraRadiusAt(record, tMax);
  report.moonRadius = canon::moonRadiusAt(record, tMax);

  if (observer) {
    report.verdict = judgedAbove == 0        ? sky::EclipseVisibility::None
                     : judgedAbove == judged ? sky::EclipseVisibility::Whole
                                             : sky::EclipseVisibility::Partly;
    addHorizonTerms(report, record, deltaTSeconds, found, moons, longitudeWest, terms,
                    julianDayOf);
  }
  return report;
}

}  // namespace umbrarium::cli
