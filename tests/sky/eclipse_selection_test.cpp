// What a search by what was seen keeps: the magnitude that measures each
// kind of eclipse, and how a place saw an eclipse, judged on the Moon's
// altitude at the instants that decide the verdict (the contacts with the
// penumbra do not).
#include "sky/eclipse_selection.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace umbrarium::sky {
namespace {

// A report seen from a place whose Moon has these altitudes at these
// instants, with the verdict they give.
EclipseReport reportWith(std::initializer_list<std::pair<InstantName, double>> altitudes) {
  EclipseReport report;
  report.observer = Observer{};
  std::size_t judged = 0, above = 0;
  for (const auto& [name, altitude] : altitudes) {
    EclipseInstant instant;
    instant.name = name;
    instant.moon = HorizontalPlace{altitude, 180};
    report.instants.push_back(instant);
    if (decidesVerdict(name)) {
      ++judged;
      above += altitude > 0;
    }
  }
  report.verdict = verdictOfCount(above, judged);
  return report;
}

TEST(EclipseSelection, HowAPlaceSawAnEclipse) {
  using I = InstantName;
  struct Case {
    const char* what;
    EclipseReport report;
    bool whole, part, rising, setting;
  };
  const Case cases[] = {
      {"up throughout", reportWith({{I::U1, 10}, {I::Max, 20}, {I::U4, 30}}), true, false, false,
       false},
      // The Moon rises in the penumbral phase: seen whole, not rising.
      {"risen before U1", reportWith({{I::P1, -5}, {I::U1, 2}, {I::Max, 9}, {I::U4, 20}}), true,
       false, false, false},
      {"rises after U1", reportWith({{I::U1, -4}, {I::Max, 3}, {I::U4, 12}}), false, true, true,
       false},
      {"sets before U4",
       reportWith({{I::U1, 12}, {I::U2, 6}, {I::Max, 3}, {I::U3, 0.5}, {I::U4, -4}}), false, true,
       false, true},
      // Near a pole the Moon may set and rise again within an eclipse.
      {"sets and rises", reportWith({{I::U1, 1}, {I::Max, -1}, {I::U4, 1}}), false, true, true,
       true},
      {"down throughout", reportWith({{I::U1, -10}, {I::Max, -5}, {I::U4, -1}}), false, false,
       false, false},
      // A penumbral eclipse is judged at its maximum alone.
      {"penumbral, up at the maximum", reportWith({{I::P1, -3}, {I::Max, 5}, {I::P4, 12}}), true,
       false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seenAs(c.report, Sighting::Whole), c.whole) << c.what;
    EXPECT_EQ(seenAs(c.report, Sighting::Part), c.part) << c.what;
    EXPECT_EQ(seenAs(c.report, Sighting::Rising), c.rising) << c.what;
    EXPECT_EQ(seenAs(c.report, Sighting::Setting), c.setting) << c.what;
  }
  // Without a place nothing is seen.
  EclipseReport placeless = reportWith({{I::U1, 10}, {I::Max, 20}});
  placeless.verdict.reset();
  EXPECT_FALSE(seenAs(placeless, Sighting::Whole));
}

TEST(EclipseSelection, SightingNamesAndTheMagnitudeOfEachKind) {
  EXPECT_EQ(sightingNamed("whole"), Sighting::Whole);
  EXPECT_EQ(sightingNamed("part"), Sighting::Part);
  EXPECT_EQ(sightingNamed("rising"), Sighting::Rising);
  EXPECT_EQ(sightingNamed("setting"), Sighting::Setting);
  EXPECT_FALSE(sightingNamed("Whole").has_value());
  EXPECT_FALSE(sightingNamed("").has_value());

  canon::EclipseRecord record;
  record.umbralMagnitudeText = " 1.4760";
  record.penumbralMagnitudeText = "2.453";
  for (const auto& [kind, magnitude] : std::initializer_list<std::pair<std::int16_t, double>>{
           {1, 1.476}, {2, 1.476}, {3, 2.453}, {4, 2.453}}) {
    record.kind = kind;
    EXPECT_EQ(measuringMagnitude(record), magnitude) << kind;
  }
}

}  // namespace
}  // namespace umbrarium::sky
