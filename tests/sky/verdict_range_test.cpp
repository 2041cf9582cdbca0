// The verdict of a place across Delta T's uncertainty: against the
// verdicts of reports reckoned with Delta T stepped across the span, over
// a sample of the canon; the eclipses of Babylon whose visibility hangs on
// Delta T; and a modern eclipse, whose verdict is sure.
#include "sky/verdict_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "canon/record.h"
#include "sky/eclipse_report.h"

namespace umbrarium::sky {
namespace {

std::vector<canon::EclipseRecord> canonRecords() {
  std::vector<canon::EclipseRecord> records;
  canon::CanonFile file;
  file.open(std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data" / "TENEBRA.TXT");
  while (!file.atEnd()) {
    const std::string line = file.readLine();
    if (!line.empty()) records.push_back(canon::parseEclipseRecord(line));
  }
  return records;
}

canon::EclipseRecord recordOf(double year, int month, double day) {
  for (const canon::EclipseRecord& record : canonRecords()) {
    if (record.year == year && record.month == month && record.day == day) return record;
  }
  ADD_FAILURE() << "no eclipse on " << year << "-" << month << "-" << day;
  return {};
}

// Babylon (Pleiades): 32.5364 N, 44.4208 E.
constexpr Observer kBabylon{44.4208, 32.5364};

double modelDeltaT(const canon::EclipseRecord& record) {
  return canon::deltaTSeconds(record.year, record.month);
}

EclipseVisibility verdictWith(const canon::EclipseRecord& record, double deltaT,
                              const Observer& observer) {
  return *eclipseReport(record, deltaT, observer, ObserverDetail::Verdict).verdict;
}

TEST(VerdictRange, HoldsTheVerdictsOfEveryDeltaTWithinTwoSigma) {
  const std::vector<canon::EclipseRecord> records = canonRecords();
  const Observer places[] = {kBabylon, {29.9187, 31.1987}, {112.45, 34.68}, {-99.13, 19.43},
                             {18.07, 64.0}};
  constexpr int kSteps = 80;  // reports a fortieth of a sigma apart
  int compared = 0, uncertain = 0, mismatches = 0;
  for (std::size_t index = 0; index < records.size(); index += 47) {
    const canon::EclipseRecord& record = records[index];
    const double deltaT = modelDeltaT(record);
    for (const Observer& place : places) {
      const EclipseReport report = eclipseReport(record, deltaT, place);
      ASSERT_TRUE(report.verdictRange.has_value());
      const double span = kDeltaTSigmaSpan * report.deltaTSigmaSeconds;
      std::set<EclipseVisibility> stepped;
      for (int k = 0; k <= kSteps; ++k) {
        stepped.insert(verdictWith(record, deltaT + span * (2.0 * k - kSteps) / kSteps, place));
      }
      const std::vector<EclipseVisibility>& verdicts = report.verdictRange->verdicts;
      ++compared;
      uncertain += verdicts.size() > 1;
      EXPECT_TRUE(std::is_sorted(verdicts.begin(), verdicts.end()));
      EXPECT_NE(std::find(verdicts.begin(), verdicts.end(), *report.verdict), verdicts.end());
      if (std::set<EclipseVisibility>(verdicts.begin(), verdicts.end()) != stepped) {
        ++mismatches;
        ADD_FAILURE() << record.year << "-" << record.month << "-" << record.day << " at "
                      << place.latitude << ", " << place.longitudeEast << ": "
                      << verdicts.size() << " verdicts, " << stepped.size() << " stepped";
      }
      // Each change: the verdict beyond it, just past it, and the one before
      // it just short of it.
      // The changes toward a larger Delta T come first, then the others,
      // each side walked from the nominal verdict.
      EclipseVisibility before = *report.verdict;
      bool larger = true;
      for (const VerdictChange& change : report.verdictRange->changes) {
        if ((change.deltaTOffsetSeconds > 0) != larger) {
          larger = !larger;
          before = *report.verdict;
        }
        const double outward = larger ? 1 : -1;
        EXPECT_LE(std::fabs(change.deltaTOffsetSeconds), span);
        EXPECT_EQ(verdictWith(record, deltaT + change.deltaTOffsetSeconds + outward * 1, place),
                  change.verdict);
        EXPECT_EQ(verdictWith(record, deltaT + change.deltaTOffsetSeconds - outward * 1, place),
                  before);
        before = change.verdict;
      }
    }
  }
  std::printf("%d eclipses and places, %d of them uncertain within 2 sigma, %d mismatches\n",
              compared, uncertain, mismatches);
  EXPECT_GT(uncertain, compared / 20);
}

// The map marks a place as uncertain where the verdict on its parallel
// differs within the longitudes the Earth turns through in Delta T's span:
// exactly the places whose report finds more than one verdict.
TEST(VerdictRange, TheMapsBandIsWhereTheVerdictIsUncertain) {
  const std::vector<canon::EclipseRecord> records = canonRecords();
  int places = 0, uncertain = 0, disagreements = 0;
  for (std::size_t index = 0; index < records.size(); index += 241) {
    const canon::EclipseRecord& record = records[index];
    const double deltaT = modelDeltaT(record);
    const EclipseReport geocentric = eclipseReport(record, deltaT);
    std::vector<double> judged;
    for (const EclipseInstant& instant : geocentric.instants) {
      if (instant.name != InstantName::P1 && instant.name != InstantName::P4) {
        judged.push_back(instant.time.hoursTT);
      }
    }
    const std::vector<MoonAtInstant> moons = moonAtInstants(record, deltaT, judged);
    const double span = kDeltaTSigmaSpan * geocentric.deltaTSigmaSeconds;
    for (double latitude = -75; latitude <= 75; latitude += 15) {
      const ParallelVisibility parallel = parallelVisibility(moons, latitude);
      for (double longitude = -177; longitude < 180; longitude += 7) {
        const EclipseReport report = eclipseReport(record, deltaT, Observer{longitude, latitude});
        const bool band = visibilityChangesNear(parallel, longitude,
                                                span * kEarthRotationDegreesPerSecond);
        ++places;
        uncertain += band;
        if (band == report.verdictSure()) {
          ++disagreements;
          ADD_FAILURE() << record.year << "-" << record.month << "-" << record.day << " at "
                        << latitude << ", " << longitude << ": band " << band;
        }
      }
    }
  }
  std::printf("%d places, %d in the band, %d disagreements\n", places, uncertain, disagreements);
  EXPECT_GT(uncertain, places / 50);
}

TEST(VerdictRange, TheEclipsesOfBabylonThatHangOnDeltaT) {
  struct Case {
    double year;
    int month;
    double day;
    EclipseVisibility beyond;
    double offsetFrom, offsetTo;  // where the change lies, seconds
  };
  // -388 May 6: U4 a few minutes before moonrise, seen if Delta T is about
  // 5 minutes smaller; -382 Dec 23: U1 after moonset, seen if Delta T is
  // about 12 minutes larger (2 sigma is 13 minutes).
  const Case cases[] = {{-388, 5, 6, EclipseVisibility::Partly, -360, -200},
                        {-382, 12, 23, EclipseVisibility::Partly, 600, 775}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const canon::EclipseRecord record = recordOf(c.year, c.month, c.day);
    const EclipseReport report = eclipseReport(record, modelDeltaT(record), kBabylon);
    EXPECT_EQ(report.verdict, EclipseVisibility::None);
    EXPECT_FALSE(report.verdictSure());
    EXPECT_TRUE(report.perhapsSeen());
    ASSERT_TRUE(report.verdictRange.has_value());
    EXPECT_EQ(report.verdictRange->verdicts,
              (std::vector<EclipseVisibility>{EclipseVisibility::None, EclipseVisibility::Partly}));
    ASSERT_EQ(report.verdictRange->changes.size(), 1u);
    const VerdictChange& change = report.verdictRange->changes.front();
    EXPECT_EQ(change.verdict, c.beyond);
    EXPECT_GT(change.deltaTOffsetSeconds, c.offsetFrom);
    EXPECT_LT(change.deltaTOffsetSeconds, c.offsetTo);
    std::printf("%.0f-%02d-%02.0f at Babylon: %s if Delta T is %.0f s %s (2 sigma %.0f s)\n",
                c.year, c.month, c.day, std::string(verdictName(change.verdict)).c_str(),
                std::fabs(change.deltaTOffsetSeconds),
                change.deltaTOffsetSeconds > 0 ? "larger" : "smaller",
                kDeltaTSigmaSpan * report.deltaTSigmaSeconds);
  }
}

TEST(VerdictRange, AModernVerdictIsSureAndTheMenusVerdictAloneHasNone) {
  const canon::EclipseRecord record = recordOf(2025, 9, 7);
  const Observer tokyo{139.6917, 35.6895};
  const EclipseReport report = eclipseReport(record, modelDeltaT(record), tokyo);
  ASSERT_TRUE(report.verdictRange.has_value());
  EXPECT_EQ(report.verdictRange->verdicts, std::vector<EclipseVisibility>{*report.verdict});
  EXPECT_TRUE(report.verdictRange->changes.empty());
  EXPECT_TRUE(report.verdictSure());
  // What the menus ask for judges the one Delta T.
  const EclipseReport menus =
      eclipseReport(record, modelDeltaT(record), tokyo, ObserverDetail::Verdict);
  EXPECT_FALSE(menus.verdictRange.has_value());
  // Without a span, the verdict is the nominal one.
  const EclipseInstant& maximum = *report.instant(InstantName::Max);
  const std::vector<double> judged = {maximum.time.hoursTT}, altitudes = {maximum.moon->altitude};
  const VerdictRange none = verdictRange(record, modelDeltaT(record), 0, judged, altitudes,
                                         -tokyo.longitudeEast, observerTerms(tokyo.latitude));
  EXPECT_EQ(none.verdicts, std::vector<EclipseVisibility>{EclipseVisibility::Whole});
}

}  // namespace
}  // namespace umbrarium::sky
