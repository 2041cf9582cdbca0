#include "sky/eclipse_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "canon/delta_t.h"
#include "sky/angles.h"
#include "sky/instants.h"
#include "sky/observer.h"
#include "sky/rise_set.h"

namespace umbrarium::sky {

namespace {

// The instants of an eclipse, in the order they happen, each with whether
// the visibility verdict counts it (decidesVerdict).
struct FoundInstants {
  std::vector<EclipseInstant> instants;
  std::vector<bool> judged;
};

FoundInstants foundInstants(const EclipseInstants& found, const TimeBase& base) {
  FoundInstants result;
  result.instants.reserve(kInstantCount);
  result.judged.reserve(kInstantCount);
  const auto add = [&](InstantName name, double t, double x, double y) {
    EclipseInstant instant;
    instant.name = name;
    instant.time = eclipseTime(base, t);
    instant.x = x;
    instant.y = y;
    instant.positionAngle = positionAngleDegrees(x, y);
    result.instants.push_back(instant);
    result.judged.push_back(decidesVerdict(name));
  };
  const auto addContact = [&](InstantName name, const Contact& contact) {
    if (contact.found && std::isfinite(contact.t)) {
      add(name, contact.t, contact.lastX, contact.lastY);
    }
  };
  addContact(InstantName::P1, found.p1);
  addContact(InstantName::U1, found.t1);
  addContact(InstantName::U2, found.t2);
  if (found.maxSettled && std::isfinite(found.tMax)) {
    add(InstantName::Max, found.tMax, found.maxPass.x, found.maxPass.y);
  }
  addContact(InstantName::U3, found.t3);
  addContact(InstantName::U4, found.t4);
  addContact(InstantName::P4, found.p4);
  return result;
}

// The moonrises and moonsets from the first to the last instant, the span in
// which the Moon is up, and the Sun's altitude at the maximum; with the Moon
// at each instant (`moons`, in the order of the report's instants).
void addHorizonTerms(EclipseReport& report, const canon::EclipseRecord& record,
                     std::span<const MoonAtInstant> moons, double longitudeWest,
                     const ObserverTerms& terms) {
  const std::vector<EclipseInstant>& instants = report.instants;
  if (instants.empty()) return;
  std::array<double, kInstantCount> timeOf{}, heightOf{};
  const std::size_t count = std::min(instants.size(), kInstantCount);
  for (std::size_t i = 0; i < count; ++i) {
    timeOf[i] = instants[i].time.hoursTT;
    heightOf[i] = moonHeightOverHorizonDegrees(moons[i], longitudeWest, terms);
    if (instants[i].name == InstantName::Max) {
      report.sunAltitude =
          sunAltitudeDegrees(record, moons[i], instants[i].time.hoursTT, longitudeWest, terms);
    }
  }
  const std::span<const double> times(timeOf.data(), count), heights(heightOf.data(), count);
  bool up = heights.front() > 0;
  std::optional<double> seenFrom = up ? std::optional<double>(times.front()) : std::nullopt;
  double seenUntil = times.front();
  for (const HorizonEvent& event : moonHorizonEventsThrough(
           record, report.deltaTSeconds(), times, heights, longitudeWest, terms)) {
    report.horizonCrossings.push_back({event.rises, eclipseTime(report.timeBase, event.t)});
    if (event.rises && !seenFrom) seenFrom = event.t;
    if (!event.rises) seenUntil = event.t;
    up = event.rises;
  }
  if (up) seenUntil = times.back();
  if (seenFrom) {
    report.seen =
        SeenSpan{eclipseTime(report.timeBase, *seenFrom), eclipseTime(report.timeBase, seenUntil)};
  }
}

// The Moon's altitude and azimuth at each instant and the verdict; with
// ObserverDetail::Full the verdicts within Delta T's span, and then, unless
// `keep` refuses the report so far (the instants that decide the verdict
// placed, the others not yet), the horizon's terms. False when `keep`
// refused it.
bool observe(EclipseReport& report, const canon::EclipseRecord& record,
             const std::vector<bool>& judged, const Observer& observer, ObserverDetail detail,
             const std::function<bool(const EclipseReport&)>* keep = nullptr) {
  report.observer = observer;
  const double longitudeWest = -observer.longitudeEast;
  const ObserverTerms terms = observerTerms(observer.latitude);
  // An eclipse has kInstantCount instants at most.
  std::array<MoonAtInstant, kInstantCount> moons;
  std::array<double, kInstantCount> judgedTimes{}, judgedAltitudes{};
  const std::size_t count = std::min(report.instants.size(), kInstantCount);
  const auto place = [&](std::size_t i) {
    EclipseInstant& instant = report.instants[i];
    moons[i] = moonAtInstant(record, report.timeBase, instant.time.hoursTT);
    instant.moon = topocentricPlace(moons[i], longitudeWest, terms);
  };
  const auto placeTheOthers = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      if (!judged[i]) place(i);
    }
  };
  std::size_t judgedCount = 0, judgedAbove = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!judged[i]) continue;
    place(i);
    const EclipseInstant& instant = report.instants[i];
    judgedTimes[judgedCount] = instant.time.hoursTT;
    judgedAltitudes[judgedCount] = instant.moon->altitude;
    ++judgedCount;
    judgedAbove += instant.moon->altitude > 0;
  }
  report.verdict = verdictOfCount(judgedAbove, judgedCount);
  if (detail == ObserverDetail::Verdict) {
    placeTheOthers();
    return true;
  }
  report.verdictRange =
      verdictRange(record, report.deltaTSeconds(), kDeltaTSigmaSpan * report.deltaTSigmaSeconds,
                   std::span(judgedTimes.data(), judgedCount),
                   std::span(judgedAltitudes.data(), judgedCount), longitudeWest, terms);
  if (keep != nullptr && !(*keep)(report)) return false;
  placeTheOthers();
  addHorizonTerms(report, record, std::span(moons.data(), count), longitudeWest, terms);
  return true;
}

// The report without an observer's terms and without the place of the
// maximum (addMaximumPlace), and in `judged` whether each of its instants
// counts in the verdict.
EclipseReport geocentricReport(const canon::EclipseRecord& record, double deltaTSeconds,
                               std::vector<bool>& judged) {
  EclipseReport report;
  report.year = static_cast<int>(record.year);
  report.month = record.month;
  report.day = static_cast<int>(record.day);
  report.kind = record.kind;
  report.saros = static_cast<int>(record.saros);
  report.umbralMagnitudeText = record.umbralMagnitudeText;
  report.penumbralMagnitudeText = record.penumbralMagnitudeText;
  report.magnitudeUmbral = canon::readCanonNumber(record.umbralMagnitudeText);
  report.magnitudePenumbral = canon::readCanonNumber(record.penumbralMagnitudeText);
  report.timeBase = timeBase(record, deltaTSeconds);
  report.deltaTSigmaSeconds = canon::deltaTSigmaSeconds(record.year, record.month);

  const EclipseInstants found = eclipseInstants(record);
  FoundInstants instants = foundInstants(found, report.timeBase);
  report.instants = std::move(instants.instants);
  judged = std::move(instants.judged);

  report.maximumSettled = found.maxSettled;
  report.maximumEstimate.time = eclipseTime(report.timeBase, found.tMax);
  report.maximumEstimate.x = found.maxPass.x;
  report.maximumEstimate.y = found.maxPass.y;
  report.maximumEstimate.positionAngle = positionAngleDegrees(found.maxPass.x, found.maxPass.y);

  return report;
}

// The point with the Moon at the zenith and the radii, at the maximum.
void addMaximumPlace(EclipseReport& report, const canon::EclipseRecord& record) {
  const double tMax = report.maximumEstimate.time.hoursTT;
  report.subLunar = subLunarPoint(moonAtInstant(record, report.timeBase, tMax));
  report.penumbraRadius = canon::penumbraRadiusAt(record, tMax);
  report.umbraRadius = canon::umbraRadiusAt(record, tMax);
  report.moonRadius = canon::moonRadiusAt(record, tMax);
}

}  // namespace

const EclipseInstant* EclipseReport::instant(InstantName name) const {
  for (const EclipseInstant& found : instants) {
    if (found.name == name) return &found;
  }
  return nullptr;
}

bool EclipseReport::perhapsSeen() const {
  if (verdictRange) return verdictRange->verdicts.back() != EclipseVisibility::None;
  return verdict && *verdict != EclipseVisibility::None;
}

std::string_view verdictName(EclipseVisibility verdict) {
  switch (verdict) {
    case EclipseVisibility::Whole:
      return "whole";
    case EclipseVisibility::Partly:
      return "part";
    case EclipseVisibility::None:
      break;
  }
  return "none";
}

EclipseReport eclipseReport(const canon::EclipseRecord& record, double deltaTSeconds,
                            const std::optional<Observer>& observer, ObserverDetail detail) {
  std::vector<bool> judged;
  EclipseReport report = geocentricReport(record, deltaTSeconds, judged);
  addMaximumPlace(report, record);
  if (observer) observe(report, record, judged, *observer, detail);
  return report;
}

std::optional<EclipseReport> eclipseReportKept(
    const canon::EclipseRecord& record, double deltaTSeconds, const Observer& observer,
    const std::function<bool(const EclipseReport&)>& keep) {
  std::vector<bool> judged;
  EclipseReport report = geocentricReport(record, deltaTSeconds, judged);
  if (!observe(report, record, judged, observer, ObserverDetail::Full, &keep)) return std::nullopt;
  addMaximumPlace(report, record);
  return report;
}

}  // namespace umbrarium::sky
