// Where an eclipse can be seen: the verdicts along a parallel against the
// altitude of each place, the horizon curve and the sub-lunar point against
// the altitude they stand for, and the cut at the antimeridian.
#include "sky/visibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "canon/record.h"
#include "sky/instants.h"
#include "support/test_support.h"

namespace umbrarium::sky {
namespace {

// Every `step`-th eclipse of the canon from its `first` line, and as many of
// the rare total penumbral eclipses.
std::vector<canon::EclipseRecord> sampleOfCanon(int first, int step) {
  std::ifstream in(testing::projectCanonPath());
  std::vector<canon::EclipseRecord> records;
  std::string line;
  int totalPenumbral = 0;
  for (int number = 0; std::getline(in, line); ++number) {
    if (line.size() < 100) continue;
    const bool rareKind =
        canon::canonLineKind(line) == 3 && totalPenumbral++ % (step / 40 + 1) == 0;
    if (rareKind || (number >= first && (number - first) % step == 0)) {
      records.push_back(canon::parseEclipseRecord(line));
    }
  }
  return records;
}

std::vector<double> instantsOf(const canon::EclipseRecord& record) {
  const sky::EclipseInstants instants = sky::eclipseInstants(record);
  std::vector<double> ts{instants.tMax};
  for (const sky::Contact* contact : {&instants.t1, &instants.t2, &instants.t3, &instants.t4}) {
    if (contact->found) ts.push_back(contact->t);
  }
  return ts;
}

double altitudeAt(const MoonAtInstant& moon, GeoPoint point) {
  return topocentricAltitude(moon, -point.longitudeEast, observerTerms(point.latitude));
}

// True when the Moon is within `tolerance` degree of the horizon of the place
// at one of the instants.
bool onAHorizon(std::span<const MoonAtInstant> moons, const GeoPoint& place, double tolerance) {
  const ObserverTerms terms = observerTerms(place.latitude);
  for (const MoonAtInstant& moon : moons) {
    if (std::fabs(topocentricAltitude(moon, -place.longitudeEast, terms)) < tolerance) return true;
  }
  return false;
}

// The arcs of a parallel give, place by place, what the altitudes of each
// place give, on a grid of 2 x 2 degrees over eclipses of every kind and era,
// and on part of a parallel with a fine step.
TEST(EclipseVisibility, ParallelAgreesWithTheAltitudeOfEachPlace) {
  const std::vector<canon::EclipseRecord> records = sampleOfCanon(5, 577);
  ASSERT_GE(records.size(), 25u);
  int kinds[5] = {};
  for (const canon::EclipseRecord& record : records) {
    ++kinds[record.kind >= 1 && record.kind <= 4 ? record.kind : 0];
  }
  for (int kind = 1; kind <= 4; ++kind) EXPECT_GT(kinds[kind], 0) << "no eclipse of kind " << kind;
  long compared = 0, partly = 0, onHorizon = 0;
  const auto compare = [&](std::span<const MoonAtInstant> moons, double latitude,
                           double longitudeEast, const ParallelVisibility& parallel) {
    const GeoPoint place{longitudeEast, latitude};
    const EclipseVisibility verdict = visibilityOnParallel(parallel, longitudeEast);
    ++compared;
    partly += verdict == EclipseVisibility::Partly;
    if (verdict == visibilityAt(moons, -longitudeEast, observerTerms(latitude))) return;
    ++onHorizon;
    EXPECT_TRUE(onAHorizon(moons, place, 1e-6))
        << "longitude " << longitudeEast << " latitude " << latitude;
  };
  for (const canon::EclipseRecord& record : records) {
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    const std::vector<MoonAtInstant> moons = moonAtInstants(record, deltaT, instantsOf(record));
    for (int row = 0; row < 90; ++row) {
      const double latitude = 90.0 - (row + 0.5) * 2.0;
      const ParallelVisibility parallel = parallelVisibility(moons, latitude);
      for (int column = 0; column < 180; ++column) {
        compare(moons, latitude, -179.0 + column * 2.0, parallel);
      }
    }
    const ParallelVisibility parallel = parallelVisibility(moons, 21.5);
    for (int column = 0; column < 700; ++column) {
      compare(moons, 21.5, -37.3 + column * 0.3, parallel);
    }
  }
  std::printf(
      "compared %ld places over %zu eclipses, %ld partly, %ld within 1e-6 degree of a "
      "horizon and judged otherwise\n",
      compared, records.size(), partly, onHorizon);
  EXPECT_GT(partly, 0);
}

TEST(EclipseVisibility, VerdictCountsTheInstantsWithTheMoonUp) {
  const canon::EclipseRecord record = sampleOfCanon(11000, 100000).at(0);
  const std::vector<MoonAtInstant> moons = moonAtInstants(record, 60, instantsOf(record));
  const GeoPoint under = subLunarPoint(moons.front());
  const GeoPoint opposite{
      under.longitudeEast > 0 ? under.longitudeEast - 180 : under.longitudeEast + 180,
      -under.latitude};
  const auto verdict = [&](GeoPoint point) {
    return visibilityAt(moons, -point.longitudeEast, observerTerms(point.latitude));
  };
  EXPECT_EQ(verdict(under), EclipseVisibility::Whole);
  EXPECT_EQ(verdict(opposite), EclipseVisibility::None);
  EXPECT_EQ(visibilityAt({}, 0, observerTerms(0)), EclipseVisibility::None);
}

// Each point of a horizon curve has the Moon on the horizon, and the
// sub-lunar point has it at the zenith; the curve runs all round.
TEST(EclipseVisibility, HorizonCurveAndSubLunarPoint) {
  double worst = 0;
  for (const canon::EclipseRecord& record : sampleOfCanon(3, 1999)) {
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    for (const MoonAtInstant& moon : moonAtInstants(record, deltaT, instantsOf(record))) {
      const GeoPoint under = subLunarPoint(moon);
      EXPECT_GT(altitudeAt(moon, under), 90 - 1e-6);
      EXPECT_GE(under.longitudeEast, -180.0);
      EXPECT_LT(under.longitudeEast, 180.0);
      std::size_t points = 0;
      for (const std::vector<GeoPoint>& piece : horizonCurve(moon)) {
        ASSERT_GE(piece.size(), 2u);
        for (const GeoPoint& point : piece) {
          EXPECT_LE(std::fabs(point.longitudeEast), 180.0);
          // The cut points on the edge lie on the chord between two points.
          if (std::fabs(point.longitudeEast) == 180.0) continue;
          worst = std::fmax(worst, std::fabs(altitudeAt(moon, point)));
        }
        points += piece.size();
      }
      EXPECT_GE(points, 361u);
    }
  }
  std::printf("largest altitude on a horizon curve: %.2e degree\n", worst);
  EXPECT_LT(worst, 1e-6);
}

TEST(EclipseVisibility, CutAtTheAntimeridian) {
  struct Case {
    const char* what;
    std::vector<GeoPoint> line;
    std::vector<std::vector<GeoPoint>> pieces;
  };
  const std::vector<Case> cases = {
      {"no crossing", {{10, 0}, {20, 5}}, {{{10, 0}, {20, 5}}}},
      {"eastward", {{170, 0}, {-170, 10}}, {{{170, 0}, {180, 5}}, {{-180, 5}, {-170, 10}}}},
      {"westward", {{-175, 10}, {165, 0}}, {{{-175, 10}, {-180, 7.5}}, {{180, 7.5}, {165, 0}}}},
      {"closed line about a pole",
       {{0, 60}, {120, 60}, {-120, 60}, {0, 60}},
       {{{-180, 60}, {-120, 60}, {0, 60}, {120, 60}, {180, 60}}}},
      {"closed line crossing twice",
       {{170, 0}, {-170, 0}, {-170, 10}, {170, 10}, {170, 0}},
       {{{-180, 0}, {-170, 0}, {-170, 10}, {-180, 10}},
        {{180, 10}, {170, 10}, {170, 0}, {180, 0}}}},
  };
  for (const Case& c : cases) {
    const std::vector<std::vector<GeoPoint>> pieces = cutAtAntimeridian(c.line);
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.what;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      ASSERT_EQ(pieces[p].size(), c.pieces[p].size()) << c.what << " piece " << p;
      for (std::size_t i = 0; i < pieces[p].size(); ++i) {
        EXPECT_NEAR(pieces[p][i].longitudeEast, c.pieces[p][i].longitudeEast, 1e-9) << c.what;
        EXPECT_NEAR(pieces[p][i].latitude, c.pieces[p][i].latitude, 1e-9) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace umbrarium::sky
