// The committed canon against the ephemeris it comes from: regenerated years
// are identical, the polynomials follow the ephemeris within the window of
// the fits, the program's maximum and contacts fall where the ephemeris puts
// them; and the generator refuses to run without its ephemeris files.
#include "generator/ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "canon/calendar.h"
#include "sky/instants.h"
#include "canon/record.h"
#include "canon_data.h"
#include "generator/generate.h"
#include "generator/geometry.h"
#include "generator/search.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace umbrarium::generator {
namespace {

using testing::committedCanonLines;
using testing::julianDayAt;
using testing::median;
using testing::readBytes;
using testing::worst;

constexpr double kSecondsPerDay = 86400.0;

// Years are compared inclusively at both ends.
std::vector<std::string> committedLinesOfYears(int first, int last) {
  std::vector<std::string> lines;
  for (const std::string& line : committedCanonLines()) {
    const double year = canon::canonLineYear(line);
    if (year >= first && year <= last) lines.push_back(line);
  }
  return lines;
}

// Smallest t in [low, high] (days) where a decreasing-then-increasing sign of
// `f` changes, by bisection; f(low) and f(high) must differ in sign.
double bisect(const std::function<double(double)>& f, double low, double high) {
  // Only the sign at low is kept. Each step moves whichever end shares that sign, so the change
  // stays inside the bracket. It stops after 60 halvings or once the bracket is under 1e-8 day,
  // which is 1e-8 × 86400 ≈ 0.00086 s.
  const bool lowPositive = f(low) > 0;
  for (int i = 0; i < 60 && high - low > 1e-8; ++i) {
    const double mid = 0.5 * (low + high);
    ((f(mid) > 0) == lowPositive ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

double distanceOnEphemeris(const Ephemeris& e, double jd) {
  // The distance in degrees between the shadow's centre and the Moon, taken straight from the
  // ephemeris positions, with no polynomials involved.
  const ShadowOffset o = moonOffsetFromShadow(e.moon(jd), e.sun(jd));
  return std::hypot(o.xDeg, o.yDeg);
}

TEST(CanonRegeneration, SampleYearsAreIdenticalToTheCommittedLines) {
  const Ephemeris ephemeris(kDefaultEphemerisPath);
  // The first and last years of the range, and two between them.
  for (int year : {-1999, 1582, 2007, 4000}) {
    const std::vector<std::string> expected = committedLinesOfYears(year, year);
    ASSERT_FALSE(expected.empty()) << year;
    // Regenerated lines must equal the committed ones byte for byte.
    EXPECT_EQ(canonLinesForYears(ephemeris, year, year), expected) << year;
  }
}

TEST(CanonRegeneration, WorkerProcessesGiveTheSameLinesInOrder) {
  GeneratorOptions options;
  options.firstYear = 1999;
  options.lastYear = 2010;
  // Three worker processes share 12 years. Their lines must come back merged in the order of the
  // committed file.
  options.workers = 3;
  double lastFraction = -1.0;
  const std::vector<std::string> lines =
      generateCanon(options, [&](double fraction, std::size_t) { lastFraction = fraction; });
  EXPECT_EQ(lines, committedLinesOfYears(1999, 2010));
  EXPECT_EQ(lastFraction, 1.0);
}

TEST(CanonRegeneration, TheProgramWritesTheCommittedBytes) {
  const umbrarium::testing::WorkFolder work("tenebra",
                                            umbrarium::testing::WorkFolder::Current::Stay);
  const std::filesystem::path& folder = work.path();
  const std::string output = (folder / "TENEBRA.TXT").string();
  umbrarium::testing::Command generate;
  // The generator program is run on three years. Its file must equal canonFileText of the
  // committed lines of those years, so the framing of the file is checked along with the lines.
  generate.arguments = {TENEBRA_GENERATOR, "--from", "2006", "--to", "2008", "--output", output};
  const umbrarium::testing::ProgramRun run = umbrarium::testing::run(generate);
  // On failure, the program's standard error is shown.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readBytes(output), canonFileText(committedLinesOfYears(2006, 2008)));
}

TEST(GeneratedCanonFit, PolynomialsFollowTheEphemerisWithinFourHours) {
  const Ephemeris ephemeris(kDefaultEphemerisPath);
  const auto& lines = committedCanonLines();
  std::vector<double> xy, radii, rightAscension, declination, parallax;  // arc seconds
  // Every 50th line, sampled at 33 instants: (4 - (-4)) / 0.25 + 1. A step of 0.25 is exact in
  // binary, so t reaches 4.0 exactly.
  for (std::size_t i = 0; i < lines.size(); i += 50) {
    const canon::EclipseRecord r = canon::parseEclipseRecord(lines[i]);
    for (double t = -4.0; t <= 4.0; t += 0.25) {
      const EclipseGeometry g = eclipseGeometryAt(ephemeris, julianDayAt(r, t));
      // Differences are multiplied by 3600 to turn degrees into arc seconds.
      xy.push_back(3600 * std::fabs(canon::xAt(r, t) - g.offset.xDeg));
      xy.push_back(3600 * std::fabs(canon::yAt(r, t) - g.offset.yDeg));
      radii.push_back(3600 * std::fabs(canon::penumbraRadiusAt(r, t) - g.penumbraRadiusDeg));
      radii.push_back(3600 * std::fabs(canon::umbraRadiusAt(r, t) - g.umbraRadiusDeg));
      radii.push_back(3600 * std::fabs(canon::moonRadiusAt(r, t) - g.moonRadiusDeg));
      // std::remainder folds a difference across the 0/360 seam into -180 to 180. For example,
      // 359.9999 against 0.0001 counts as 0.0002 degrees, not 359.9998.
      rightAscension.push_back(
          3600 * std::fabs(std::remainder(canon::rightAscensionAt(r, t) - g.moonRightAscensionDeg,
                                          360.0)));
      declination.push_back(3600 * std::fabs(canon::declinationAt(r, t) - g.moonDeclinationDeg));
      parallax.push_back(3600 * std::fabs(canon::parallaxAt(r, t) - g.moonParallaxDeg));
    }
    // The constant term of the right ascension must already lie in [0, 360).
    ASSERT_GE(r.moonRightAscension[0], 0.0);
    ASSERT_LT(r.moonRightAscension[0], 360.0);
  }
  std::printf(
      "fit errors (arcsec), worst / median: x,y %.4f / %.4f, radii %.4f / %.4f, "
      "RA %.3f / %.3f, Dec %.3f / %.3f, parallax %.4f / %.4f\n",
      worst(xy), median(xy), worst(radii), median(radii), worst(rightAscension),
      median(rightAscension), worst(declination), median(declination), worst(parallax),
      median(parallax));
  // Limits are in arc seconds, over every sampled instant.
  EXPECT_LE(worst(xy), 0.02);
  EXPECT_LE(worst(radii), 0.01);
  EXPECT_LE(worst(rightAscension), 1.0);
  EXPECT_LE(worst(declination), 1.0);
  EXPECT_LE(worst(parallax), 0.05);
}

TEST(CanonOnTheEphemeris, MaximumAndUmbralContactsOfTheProgramMatchTheEphemeris) {
  const Ephemeris ephemeris(kDefaultEphemerisPath);
  const auto& lines = committedCanonLines();
  std::vector<double> maximumSeconds, contactSeconds;
  // Every 37th line.
  for (std::size_t i = 0; i < lines.size(); i += 37) {
    const canon::EclipseRecord r = canon::parseEclipseRecord(lines[i]);
    SCOPED_TRACE(lines[i].substr(0, 38));
    const sky::EclipseInstants e = sky::eclipseInstants(r);
    const double programMaximum = julianDayAt(r, e.tMax);
    // Least distance on the ephemeris: where the rate of D^2 changes sign.
    const auto distanceRate = [&](double jd) {
      // A central difference over ±0.005 day (7.2 minutes). Comparing the squared distances before
      // and after gives the sign of the rate, which is negative while the Moon nears the shadow's
      // centre and positive after.
      const double h = 0.005;
      const double before = distanceOnEphemeris(ephemeris, jd - h);
      const double after = distanceOnEphemeris(ephemeris, jd + h);
      return after * after - before * before;
    };
    const double ephemerisMaximum =
        bisect(distanceRate, programMaximum - 0.02, programMaximum + 0.02);
    maximumSeconds.push_back(std::fabs(programMaximum - ephemerisMaximum) * kSecondsPerDay);

    // Contacts: D equal to umbra + s (T1, T4) or umbra - s (T2, T3).
    const auto contactGap = [&](double jd, double side) {
      const EclipseGeometry g = eclipseGeometryAt(ephemeris, jd);
      // The gap is negative while the distance is below the umbra's radius plus side times the
      // Moon's radius. A side of +1 gives the outer contacts T1 and T4; a side of -1 gives the
      // inner contacts T2 and T3.
      return std::hypot(g.offset.xDeg, g.offset.yDeg) - (g.umbraRadiusDeg + side * g.moonRadiusDeg);
    };
    struct Check {
      const sky::Contact& contact;
      double side;
      bool before;
    };
    for (const Check& c : {Check{e.t1, 1.0, true}, Check{e.t4, 1.0, false}, Check{e.t2, -1.0, true},
                           Check{e.t3, -1.0, false}}) {
      if (!c.contact.found) continue;
      const auto gap = [&](double jd) { return contactGap(jd, c.side); };
      // The gap must be negative at the maximum, which is one end of each bracket. bisect needs
      // the other end, 0.2 day (4.8 hours) away, to have the opposite sign.
      ASSERT_LT(gap(ephemerisMaximum), 0.0);
      const double contact = c.before ? bisect(gap, ephemerisMaximum - 0.2, ephemerisMaximum)
                                      : bisect(gap, ephemerisMaximum, ephemerisMaximum + 0.2);
      // The program's contact as a Julian Day, set against the ephemeris contact and expressed in
      // seconds.
      contactSeconds.push_back(std::fabs(julianDayAt(r, c.contact.t) - contact) * kSecondsPerDay);
    }
  }
  std::printf(
      "on the ephemeris, %zu maxima: worst %.3f s, median %.3f s; %zu contacts: worst "
      "%.3f s, median %.3f s\n",
      maximumSeconds.size(), worst(maximumSeconds), median(maximumSeconds), contactSeconds.size(),
      worst(contactSeconds), median(contactSeconds));
  // Limits are in seconds.
  EXPECT_LE(worst(maximumSeconds), 0.5);
  EXPECT_LE(worst(contactSeconds), 2.0);
}

TEST(GeneratorWithoutEphemeris, TheGeneratorRefusesToRun) {
  const umbrarium::testing::WorkFolder work("no_ephemeris",
                                            umbrarium::testing::WorkFolder::Current::Stay);
  const std::filesystem::path& folder = work.path();
  // A new work folder holds no ephemeris files.
  EXPECT_FALSE(ephemerisFilesPresent(folder.string()));
  // A folder without the files and a path that does not exist are both refused.
  EXPECT_THROW(checkEphemeris(folder.string(), -1999, 4000), MissingEphemeris);
  EXPECT_THROW(checkEphemeris((folder / "absent").string(), -1999, 4000), MissingEphemeris);

  // Files of the right names that hold nothing: the first positions do not
  // come from them, so the check refuses them too.
  std::ofstream(folder / "semo_18.se1").put('x');
  std::ofstream(folder / "sepl_18.se1").put('x');
  // The presence check looks only at the names, so these files pass it.
  EXPECT_TRUE(ephemerisFilesPresent(folder.string()));
  EXPECT_THROW(checkEphemeris(folder.string(), 1900, 2000), MissingEphemeris);

  // The program: a message and a non-zero exit status, and no file written.
  const std::string output = (folder / "TENEBRA.TXT").string();
  umbrarium::testing::Command generate;
  // --ephemeris points at a path that does not exist.
  generate.arguments = {TENEBRA_GENERATOR, "--ephemeris", (folder / "absent").string(), "--output",
                        output};
  const umbrarium::testing::ProgramRun run = umbrarium::testing::run(generate);
  EXPECT_NE(run.status, 0);
  // The message must name the Swiss Ephemeris files that are missing.
  EXPECT_NE(run.err.find("no Swiss Ephemeris files"), std::string::npos) << run.err;
  // No output file is left behind after the refusal.
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace umbrarium::generator
