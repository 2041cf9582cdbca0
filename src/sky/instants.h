// The maximum, the contacts with the umbra and the contacts with the
// penumbra of one eclipse, from the record's polynomial elements. Times are
// hours from the reference instant, Dynamical Time.
#pragma once

#include "canon/record.h"

namespace umbrarium::sky {

using canon::EclipseRecord;

// An iteration ends when its last correction is at most this (hours); the
// constant is single precision.
inline constexpr double kIterationTolerance = static_cast<double>(0.0001f);
// Passes allowed before an iteration counts as not settled.
inline constexpr int kMaximumPasses = 50;

struct PassValues {
  double x = 0, y = 0;          // degrees
  double xRate = 0, yRate = 0;  // degrees per hour
  double nSquared = 0;          // (degrees per hour)^2
};

struct Contact {
  bool found = false;  // the kind has it and its iteration settled
  double t = 0;
  double lastX = 0, lastY = 0;  // x and y of the last pass
};

struct EclipseInstants {
  double tMax = 0;     // hours from the reference instant
  PassValues maxPass;  // values of the maximum's last pass, before its correction
  // False when the maximum's iteration did not settle within kMaximumPasses
  // passes (or the Moon does not move relative to the shadow); tMax is then
  // the last estimate and no contact is sought.
  bool maxSettled = true;
  Contact t1, t2, t3, t4;  // T1 and T4 for kinds 1 and 2, T2 and T3 for kind 1
  Contact p1, p4;          // first and last contact with the penumbra, every kind
};

struct MaximumResult {
  double tMax = 0;
  PassValues maxPass;
  bool settled = true;
};

struct ContactsResult {
  Contact t1, t2, t3, t4;
  Contact p1, p4;
};

// The instant of least distance of the Moon's centre from the shadow's centre.
MaximumResult findMaximum(const EclipseRecord& record);
// The contacts of the record's kind, started from the maximum's last pass:
// with the umbra for kinds 1 and 2, with the penumbra for every kind. A
// contact whose path misses its circle or whose iteration does not settle is
// not found.
ContactsResult findContacts(const EclipseRecord& record, double tMax, const PassValues& maxPass);
// findMaximum, then findContacts when the maximum settled.
EclipseInstants eclipseInstants(const EclipseRecord& record);

}  // namespace umbrarium::sky
