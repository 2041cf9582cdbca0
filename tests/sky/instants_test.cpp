// The maximum and the contacts with the umbra and with the penumbra, on
// records of known geometry.
#include "sky/instants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace umbrarium::sky {
namespace {

using namespace umbrarium::canon;

constexpr double kUmbra = 0.70;  // degrees
constexpr double kMoon = 0.26;   // degrees

// A Moon moving in a straight line at constant speed past a shadow of
// constant radius: x = x0 + vx t, y = y0 + vy t.
EclipseRecord straightPath(std::int16_t kind, double x0, double y0, double vx, double vy,
                           double umbra = kUmbra, double moon = kMoon) {
  EclipseRecord r;
  r.kind = kind;
  r.x = {x0, vx, 0, 0};
  r.y = {y0, vy, 0, 0};
  r.umbraRadius = {umbra, 0, 0};
  r.moonRadius = {moon, 0, 0};
  r.penumbraRadius = {umbra + 0.55, 0, 0};
  return r;
}

// The straight path whose closest approach, at distance `least` north of
// the shadow's centre, happens at tMax hours.
EclipseRecord pathWithClosestApproach(std::int16_t kind, double least, double tMax,
                                      double umbra = kUmbra, double moon = kMoon) {
  const double vx = -0.55, vy = 0.1;  // degrees per hour, eastward and north
  const double v = std::hypot(vx, vy);
  // Closest point: `least` along the normal (-vy, vx) / v, then back tMax hours.
  const double px = -vy / v * least, py = vx / v * least;
  return straightPath(kind, px - vx * tMax, py - vy * tMax, vx, vy, umbra, moon);
}

// Closed-form instants of a straight path.
struct ExactInstants {
  double tMax, t1, t2, t3, t4, p1, p4;
};

ExactInstants exactInstants(const EclipseRecord& r) {
  const double vx = r.x[1], vy = r.y[1];
  const double v2 = vx * vx + vy * vy;
  const double tMax = -(r.x[0] * vx + r.y[0] * vy) / v2;
  const double least = std::fabs(r.x[0] * vy - r.y[0] * vx) / std::sqrt(v2);
  const double outer = r.umbraRadius[0] + r.moonRadius[0];
  const double inner = r.umbraRadius[0] - r.moonRadius[0];
  const double outerHalf = std::sqrt(outer * outer - least * least) / std::sqrt(v2);
  const double innerHalf = std::sqrt(std::max(0.0, inner * inner - least * least)) / std::sqrt(v2);
  const double penumbral = r.penumbraRadius[0] + r.moonRadius[0];
  const double penumbralHalf = std::sqrt(penumbral * penumbral - least * least) / std::sqrt(v2);
  return {tMax,
          tMax - outerHalf,
          tMax - innerHalf,
          tMax + innerHalf,
          tMax + outerHalf,
          tMax - penumbralHalf,
          tMax + penumbralHalf};
}

TEST(EclipseInstants, StraightPathGivesTheClosedFormInstants) {
  const struct {
    std::int16_t kind;
    double least, tMax;
  } cases[] = {{1, 0.0, 0.0}, {1, 0.2, 0.7}, {1, 0.43, -1.3}, {2, 0.45, 0.4}, {2, 0.9, -0.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " least " << c.least);
    const EclipseRecord r = pathWithClosestApproach(c.kind, c.least, c.tMax);
    const ExactInstants exact = exactInstants(r);
    const EclipseInstants found = eclipseInstants(r);
    EXPECT_TRUE(found.maxSettled);
    EXPECT_NEAR(found.tMax, exact.tMax, 1e-9);
    ASSERT_TRUE(found.t1.found);
    ASSERT_TRUE(found.t4.found);
    EXPECT_NEAR(found.t1.t, exact.t1, 1e-9);
    EXPECT_NEAR(found.t4.t, exact.t4, 1e-9);
    EXPECT_EQ(found.t2.found, c.kind == 1);
    EXPECT_EQ(found.t3.found, c.kind == 1);
    if (c.kind == 1) {
      EXPECT_NEAR(found.t2.t, exact.t2, 1e-9);
      EXPECT_NEAR(found.t3.t, exact.t3, 1e-9);
      EXPECT_LT(found.t1.t, found.t2.t);
      EXPECT_LT(found.t2.t, found.tMax);
      EXPECT_LT(found.tMax, found.t3.t);
      EXPECT_LT(found.t3.t, found.t4.t);
    }
    // lastX and lastY belong to a pass near the contact: at distance L.
    EXPECT_NEAR(std::hypot(found.t1.lastX, found.t1.lastY), kUmbra + kMoon, 1e-6);
    EXPECT_NEAR(std::hypot(found.t4.lastX, found.t4.lastY), kUmbra + kMoon, 1e-6);
  }
}

TEST(EclipseInstants, PenumbralKindsHaveNoContactWithTheUmbra) {
  for (std::int16_t kind : {3, 4}) {
    // A path that crosses the umbra: the kind alone decides.
    const EclipseInstants found = eclipseInstants(pathWithClosestApproach(kind, 0.1, 0.5));
    EXPECT_TRUE(found.maxSettled);
    EXPECT_NEAR(found.tMax, 0.5, 1e-9);
    EXPECT_FALSE(found.t1.found);
    EXPECT_FALSE(found.t2.found);
    EXPECT_FALSE(found.t3.found);
    EXPECT_FALSE(found.t4.found);
  }
}

TEST(EclipseInstants, EveryKindHasTheClosedFormPenumbralContacts) {
  // Closest approaches in the umbra, the partial zone, wholly within the
  // penumbra and partly in it (penumbra plus Moon is 1.51 degrees).
  const struct {
    std::int16_t kind;
    double least, tMax;
  } cases[] = {{1, 0.2, 0.7}, {2, 0.6, -0.4}, {3, 0.97, 0.3}, {4, 1.3, -1.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " least " << c.least);
    const EclipseRecord r = pathWithClosestApproach(c.kind, c.least, c.tMax);
    const ExactInstants exact = exactInstants(r);
    const EclipseInstants found = eclipseInstants(r);
    ASSERT_TRUE(found.p1.found);
    ASSERT_TRUE(found.p4.found);
    EXPECT_NEAR(found.p1.t, exact.p1, 1e-9);
    EXPECT_NEAR(found.p4.t, exact.p4, 1e-9);
    if (isUmbral(c.kind)) {
      EXPECT_LT(found.p1.t, found.t1.t);
      EXPECT_LT(found.t1.t, found.tMax);
      EXPECT_LT(found.tMax, found.t4.t);
      EXPECT_LT(found.t4.t, found.p4.t);
    }
  }
}

// A path with curvature and changing radii, like the canon's elements;
// the instants are compared with roots found by bisection.
EclipseRecord curvedPath(std::int16_t kind) {
  EclipseRecord r;
  r.kind = kind;
  r.x = {0.3512345, -0.5432101, 0.0001234, -0.0000056};
  r.y = {-0.1023456, 0.1543210, -0.0002345, 0.0000078};
  r.umbraRadius = {0.701234, -0.0000346, 0.0000013};
  r.moonRadius = {0.258765, 0.0000312, -0.0000012};
  r.penumbraRadius = {1.234567, -0.0000345, 0.0000012};
  return r;
}

double bisect(const std::function<double(double)>& f, double a, double b) {
  double fa = f(a);
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (a + b);
    const double fm = f(m);
    if ((fm < 0) == (fa < 0)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

TEST(EclipseInstants, CurvedPathAgreesWithBisection) {
  const EclipseRecord r = curvedPath(1);
  auto distance = [&](double t) { return std::hypot(xAt(r, t), yAt(r, t)); };
  auto approach = [&](double t) { return xAt(r, t) * xRateAt(r, t) + yAt(r, t) * yRateAt(r, t); };
  const double tMax = bisect(approach, -3, 4);
  auto outer = [&](double t) { return distance(t) - (umbraRadiusAt(r, t) + moonRadiusAt(r, t)); };
  auto inner = [&](double t) { return distance(t) - (umbraRadiusAt(r, t) - moonRadiusAt(r, t)); };
  const double exact[] = {bisect(outer, tMax - 4, tMax), bisect(inner, tMax - 4, tMax),
                          bisect(inner, tMax, tMax + 4), bisect(outer, tMax, tMax + 4)};

  const EclipseInstants found = eclipseInstants(r);
  ASSERT_TRUE(found.maxSettled);
  const Contact* contacts[] = {&found.t1, &found.t2, &found.t3, &found.t4};
  double worst = std::fabs(found.tMax - tMax);
  EXPECT_LE(std::fabs(found.tMax - tMax), kIterationTolerance);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(contacts[i]->found) << "contact " << i + 1;
    EXPECT_LE(std::fabs(contacts[i]->t - exact[i]), kIterationTolerance) << "contact " << i + 1;
    worst = std::max(worst, std::fabs(contacts[i]->t - exact[i]));
  }
  std::printf("curved path: tMax %.6f h, T1 %.6f, T4 %.6f; worst difference %.3g h\n", tMax,
              exact[0], exact[3], worst);
}

TEST(FindMaximum, OnePassWhenTheReferenceInstantIsWithinTheTolerance) {
  const EclipseRecord r = pathWithClosestApproach(2, 0.5, 0.00005);
  const MaximumResult maximum = findMaximum(r);
  EXPECT_TRUE(maximum.settled);
  EXPECT_NEAR(maximum.tMax, 0.00005, 1e-12);
  // The pass values are those of t = 0, the only pass, before its correction.
  EXPECT_EQ(maximum.maxPass.x, r.x[0]);
  EXPECT_EQ(maximum.maxPass.y, r.y[0]);
  EXPECT_EQ(maximum.maxPass.xRate, r.x[1]);
  EXPECT_EQ(maximum.maxPass.yRate, r.y[1]);
  EXPECT_EQ(maximum.maxPass.nSquared, r.x[1] * r.x[1] + r.y[1] * r.y[1]);
}

TEST(FindMaximum, ACorrectionOfExactlyTheToleranceNeedsASecondPass) {
  // The tolerance is the single-precision 0.0001, slightly below the double
  // 0.0001: a first correction of 0.0001 hour is too large to stop on.
  const EclipseRecord r = pathWithClosestApproach(2, 0.5, 0.0001);
  const MaximumResult maximum = findMaximum(r);
  EXPECT_TRUE(maximum.settled);
  EXPECT_NEAR(maximum.tMax, 0.0001, 1e-12);
  EXPECT_NE(maximum.maxPass.x, r.x[0]);  // the last pass was the second one
  EXPECT_NEAR(maximum.maxPass.x, xAt(r, 0.0001), 1e-12);
}

TEST(FindMaximum, PassValuesComeBeforeTheLastCorrection) {
  const EclipseRecord r = curvedPath(1);
  const MaximumResult maximum = findMaximum(r);
  ASSERT_TRUE(maximum.settled);
  // The last pass evaluated at tMax + d, d its correction of at most 0.0001 h.
  const PassValues& v = maximum.maxPass;
  const double d = (v.x * v.xRate + v.y * v.yRate) / v.nSquared;
  EXPECT_LE(std::fabs(d), kIterationTolerance);
  const double tPass = maximum.tMax + d;
  EXPECT_NEAR(v.x, xAt(r, tPass), 1e-12);
  EXPECT_NEAR(v.y, yAt(r, tPass), 1e-12);
  EXPECT_NEAR(v.xRate, xRateAt(r, tPass), 1e-12);
  EXPECT_NEAR(v.yRate, yRateAt(r, tPass), 1e-12);
}

TEST(FindContacts, RefinedContactsDoNotDependOnTheStartValues) {
  const EclipseRecord r = curvedPath(1);
  const EclipseInstants reference = eclipseInstants(r);
  // Pass values taken 0.0001 h away from tMax instead.
  const double t = reference.tMax + 0.0001;
  PassValues shifted;
  shifted.x = xAt(r, t);
  shifted.y = yAt(r, t);
  shifted.xRate = xRateAt(r, t);
  shifted.yRate = yRateAt(r, t);
  shifted.nSquared = shifted.xRate * shifted.xRate + shifted.yRate * shifted.yRate;
  const ContactsResult other = findContacts(r, reference.tMax, shifted);
  EXPECT_NEAR(other.t1.t, reference.t1.t, kIterationTolerance);
  EXPECT_NEAR(other.t2.t, reference.t2.t, kIterationTolerance);
  EXPECT_NEAR(other.t3.t, reference.t3.t, kIterationTolerance);
  EXPECT_NEAR(other.t4.t, reference.t4.t, kIterationTolerance);
}

// Records that do not agree with their kind: the missing contacts are "not
// found" and the computation ends.
TEST(EclipseInstants, ARecordInconsistentWithItsKindFindsNoSuchContact) {
  // Kind 1 whose path passes through the partial zone only.
  const EclipseInstants partialOnly = eclipseInstants(pathWithClosestApproach(1, 0.6, 0.2));
  EXPECT_TRUE(partialOnly.t1.found);
  EXPECT_TRUE(partialOnly.t4.found);
  EXPECT_FALSE(partialOnly.t2.found);
  EXPECT_FALSE(partialOnly.t3.found);

  // Kind 2 and kind 1 whose paths miss the umbra altogether.
  for (std::int16_t kind : {1, 2}) {
    const EclipseInstants missed = eclipseInstants(pathWithClosestApproach(kind, 1.1, 0.2));
    EXPECT_TRUE(missed.maxSettled);
    EXPECT_NEAR(missed.tMax, 0.2, 1e-9);
    EXPECT_FALSE(missed.t1.found);
    EXPECT_FALSE(missed.t2.found);
    EXPECT_FALSE(missed.t3.found);
    EXPECT_FALSE(missed.t4.found);
  }

  // Kind 1 with a Moon larger than the umbra: no totality, though the centre
  // passes close enough for |q| < 1 with a negative radius difference.
  const EclipseInstants bigMoon =
      eclipseInstants(pathWithClosestApproach(1, 0.05, 0.0, 0.30, 0.35));
  EXPECT_TRUE(bigMoon.t1.found);
  EXPECT_FALSE(bigMoon.t2.found);
  EXPECT_FALSE(bigMoon.t3.found);
}

TEST(EclipseInstants, AMaximumThatDoesNotSettleGivesNoContacts) {
  // x = t^3 - 2t + 2, y = 0: each pass moves t from 0 to 1 and back.
  EclipseRecord cycling;
  cycling.kind = 1;
  cycling.x = {2, -2, 0, 1};
  cycling.umbraRadius = {kUmbra, 0, 0};
  cycling.moonRadius = {kMoon, 0, 0};
  const EclipseInstants found = eclipseInstants(cycling);
  EXPECT_FALSE(found.maxSettled);
  EXPECT_FALSE(found.t1.found);
  EXPECT_FALSE(found.t2.found);
  EXPECT_FALSE(found.t3.found);
  EXPECT_FALSE(found.t4.found);

  // No motion relative to the shadow: no closest approach.
  EclipseRecord still = cycling;
  still.x = {0.1, 0, 0, 0};
  still.y = {0.1, 0, 0, 0};
  EXPECT_FALSE(eclipseInstants(still).maxSettled);
  EXPECT_FALSE(findMaximum(EclipseRecord{}).settled);  // a line of blanks
}

TEST(FindContacts, AContactThatDoesNotSettleIsNotFound) {
  // y = 0 and x = -2t^3 + 3t^2 + t - 2 with L = 1: the refinement of T1 from
  // t = 0 goes to t = 1 and back again for ever.
  EclipseRecord cycling;
  cycling.kind = 2;
  cycling.x = {-2, 1, 3, -2};
  cycling.umbraRadius = {0.75, 0, 0};
  cycling.moonRadius = {0.25, 0, 0};
  PassValues atMaximum;  // centre on the shadow's centre, moving 1 degree per hour
  atMaximum.xRate = 1;
  atMaximum.nSquared = 1;
  const ContactsResult contacts = findContacts(cycling, 1.0, atMaximum);
  EXPECT_FALSE(contacts.t1.found);
  EXPECT_FALSE(contacts.t2.found);
  EXPECT_FALSE(contacts.t3.found);
}

}  // namespace
}  // namespace umbrarium::sky
