// The maximum and the contacts with the umbra of one eclipse, from the
// record's polynomial elements. Times are hours from the reference instant,
// Dynamical Time.
#pragma once

#include "canon/record.h"

namespace umbrarium::canon {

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
  double tMax = 0;
  PassValues maxPass;
  bool maxSettled = true;
  Contact t1, t2, t3, t4;
};

struct MaximumResult {
  double tMax = 0;
  PassValues maxPass;
  bool settled = true;
};

struct ContactsResult {
  Contact t1, t2, t3, t4;
};

MaximumResult findMaximum(const EclipseRecord& record);
ContactsResult findContacts(const EclipseRecord& record, double tMax, const PassValues& maxPass);
EclipseInstants eclipseInstants(const EclipseRecord& record);

}  // namespace umbrarium::canon
