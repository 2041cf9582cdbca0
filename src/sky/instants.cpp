// The maximum and the contacts with the umbra of one eclipse.
#include "sky/instants.h"

#include <cmath>
#include <optional>

namespace umbrarium::sky {

namespace {

// Position and velocity of the Moon's centre relative to the shadow's centre
// at t hours: x, y in degrees, rates in degrees per hour, nSquared their
// squared speed.
PassValues passValuesAt(const EclipseRecord& record, double t) {
  PassValues v;
  v.x = canon::xAt(record, t);
  v.y = canon::yAt(record, t);
  v.xRate = canon::xRateAt(record, t);
  v.yRate = canon::yRateAt(record, t);
  v.nSquared = v.xRate * v.xRate + v.yRate * v.yRate;
  return v;
}

// Radius sum L(t) of a contact, degrees: umbra plus Moon for T1 and T4,
// umbra minus Moon for T2 and T3, penumbra plus Moon for P1 and P4.
enum class RadiusSum { Outer, Inner, Penumbral };

double radiusSumAt(const EclipseRecord& record, RadiusSum sum, double t) {
  const double moon = canon::moonRadiusAt(record, t);
  switch (sum) {
    case RadiusSum::Outer:
      return canon::umbraRadiusAt(record, t) + moon;
    case RadiusSum::Inner:
      return canon::umbraRadiusAt(record, t) - moon;
    case RadiusSum::Penumbral:
      break;
  }
  return canon::penumbraRadiusAt(record, t) + moon;
}

// Half the time, in hours, that a Moon moving in a straight line with the
// pass's velocity spends within distance L of the shadow's centre:
// L·sqrt(1 - q^2) / n with q = (y·x' - x·y') / (n·L), the least distance of
// the path over L. None when the path misses the circle (1 - q^2 < 0), when
// L is not positive or when the Moon does not move relative to the shadow.
std::optional<double> halfChord(const PassValues& v, double radiusSum) {
  const double n = std::sqrt(v.nSquared);
  if (!(radiusSum > 0) || !(n > 0) || !std::isfinite(n)) {
    return std::nullopt;
  }
  const double q = (v.y * v.xRate - v.x * v.yRate) / (n * radiusSum);
  const double oneMinusQSquared = 1 - q * q;
  if (!(oneMinusQSquared >= 0)) {
    return std::nullopt;
  }
  const double chord = radiusSum * std::sqrt(oneMinusQSquared) / n;
  if (!std::isfinite(chord)) {
    return std::nullopt;
  }
  return chord;
}

// Refines one contact from its first estimate: the instant at which the
// distance of the Moon's centre from the shadow's centre equals L(t), on the
// side sigma (-1 before, +1 after the closest approach). Each pass moves t to
// where the straight path at the present velocity reaches distance L.
// Not found when a pass has no such point or the iteration does not settle.
Contact refineContact(const EclipseRecord& record, RadiusSum sum, double sigma, double start) {
  Contact contact;
  double t = start;
  for (int pass = 0; pass < kMaximumPasses; ++pass) {
    const PassValues v = passValuesAt(record, t);
    const std::optional<double> chord = halfChord(v, radiusSumAt(record, sum, t));
    if (!chord) {
      return contact;
    }
    const double tau = -(v.x * v.xRate + v.y * v.yRate) / v.nSquared + sigma * *chord;
    if (!std::isfinite(tau)) {
      return contact;
    }
    t += tau;
    if (std::fabs(tau) <= kIterationTolerance) {
      contact.found = true;
      contact.t = t;
      contact.lastX = v.x;
      contact.lastY = v.y;
      return contact;
    }
  }
  return contact;
}

// The contact on the side sigma by bisection of D(t) - L(t) between tMax,
// where the Moon's centre is within L, and tMax + sigma * 12 hours: for the
// grazing passages on which the straight-line steps start where the path
// misses the circle. Not found when D(tMax) is not within L.
Contact bisectContact(const EclipseRecord& record, RadiusSum sum, double sigma, double tMax) {
  const auto outside = [&](double t) {
    const double x = canon::xAt(record, t);
    const double y = canon::yAt(record, t);
    return std::sqrt(x * x + y * y) > radiusSumAt(record, sum, t);
  };
  Contact contact;
  if (outside(tMax) || !outside(tMax + sigma * 12)) return contact;
  double inside = tMax, beyond = tMax + sigma * 12;
  for (int pass = 0; pass < 100 && std::fabs(beyond - inside) > kIterationTolerance / 100; ++pass) {
    const double middle = (inside + beyond) / 2;
    (outside(middle) ? beyond : inside) = middle;
  }
  contact.found = true;
  contact.t = (inside + beyond) / 2;
  contact.lastX = canon::xAt(record, contact.t);
  contact.lastY = canon::yAt(record, contact.t);
  return contact;
}

}  // namespace

// Instant of greatest eclipse: least distance of the Moon's centre from the
// shadow's centre, where x·x' + y·y' = 0.
// Given: the record's polynomial elements.
// Returns: tMax in hours from the reference instant, the values of the last
// pass (taken before its correction), and whether the iteration settled
// within kMaximumPasses passes.
// Method: Newton-like iteration from t = 0, t -= (x·x' + y·y') / n^2, ended
// when the correction is at most kIterationTolerance hours.
MaximumResult findMaximum(const EclipseRecord& record) {
  MaximumResult result;
  result.settled = false;
  double t = 0;
  for (int pass = 0; pass < kMaximumPasses; ++pass) {
    const PassValues v = passValuesAt(record, t);
    result.maxPass = v;
    if (!(v.nSquared > 0) || !std::isfinite(v.nSquared)) {
      return result;  // no relative motion: no closest approach
    }
    const double d = (v.x * v.xRate + v.y * v.yRate) / v.nSquared;
    if (!std::isfinite(d)) {
      return result;
    }
    t -= d;
    result.tMax = t;
    if (std::fabs(d) <= kIterationTolerance) {
      result.settled = true;
      return result;
    }
  }
  return result;
}

// Contacts of the Moon's disk with the umbra: T1 and T4 (distance = umbra +
// Moon) for kinds 1 and 2, T2 and T3 (distance = umbra - Moon) for kind 1;
// and with the penumbra, P1 and P4 (distance = penumbra + Moon), for every
// kind.
// Given: the record, tMax and the last pass of the maximum's iteration.
// Returns: each contact with its t in hours and the x, y (degrees) of its
// last pass; found is false for a contact the kind does not have, or whose
// path misses the circle or whose iteration does not settle.
// Method: first estimates tMax -/+ L·sqrt(1 - q^2) / n from the maximum's
// last pass with the radii at tMax, then each refined by straight-line steps
// until the step is at most kIterationTolerance hours. A penumbral contact
// that the steps miss on a grazing passage is found by bisection.
ContactsResult findContacts(const EclipseRecord& record, double tMax, const PassValues& maxPass) {
  ContactsResult result;
  const std::optional<double> penumbral =
      halfChord(maxPass, radiusSumAt(record, RadiusSum::Penumbral, tMax));
  if (penumbral) {
    result.p1 = refineContact(record, RadiusSum::Penumbral, -1, tMax - *penumbral);
    result.p4 = refineContact(record, RadiusSum::Penumbral, +1, tMax + *penumbral);
  }
  if (!result.p1.found) result.p1 = bisectContact(record, RadiusSum::Penumbral, -1, tMax);
  if (!result.p4.found) result.p4 = bisectContact(record, RadiusSum::Penumbral, +1, tMax);
  const bool total = record.kind == static_cast<std::int16_t>(canon::EclipseKind::Total);
  const bool partial = record.kind == static_cast<std::int16_t>(canon::EclipseKind::Partial);
  if (!total && !partial) {
    return result;  // penumbral (or no known kind): the maximum only
  }
  const std::optional<double> outer =
      halfChord(maxPass, radiusSumAt(record, RadiusSum::Outer, tMax));
  if (outer) {
    result.t1 = refineContact(record, RadiusSum::Outer, -1, tMax - *outer);
    result.t4 = refineContact(record, RadiusSum::Outer, +1, tMax + *outer);
  }
  if (total) {
    const std::optional<double> inner =
        halfChord(maxPass, radiusSumAt(record, RadiusSum::Inner, tMax));
    if (inner) {
      result.t2 = refineContact(record, RadiusSum::Inner, -1, tMax - *inner);
      result.t3 = refineContact(record, RadiusSum::Inner, +1, tMax + *inner);
    }
  }
  return result;
}

// Maximum and contacts of one eclipse; no contact is sought when the
// maximum's iteration did not settle.
EclipseInstants eclipseInstants(const EclipseRecord& record) {
  EclipseInstants instants;
  const MaximumResult maximum = findMaximum(record);
  instants.tMax = maximum.tMax;
  instants.maxPass = maximum.maxPass;
  instants.maxSettled = maximum.settled;
  if (!maximum.settled) {
    return instants;
  }
  const ContactsResult contacts = findContacts(record, maximum.tMax, maximum.maxPass);
  instants.t1 = contacts.t1;
  instants.t2 = contacts.t2;
  instants.t3 = contacts.t3;
  instants.t4 = contacts.t4;
  instants.p1 = contacts.p1;
  instants.p4 = contacts.p4;
  return instants;
}

}  // namespace umbrarium::sky
