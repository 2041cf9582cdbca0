// The committed canon against the Swiss Ephemeris's own lunar-eclipse
// functions: the same set of eclipses over the whole range, and for a sample
// the same type, magnitudes, contacts, maximum and Saros series.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "canon/calendar.h"
#include "sky/instants.h"
#include "canon/record.h"
#include "canon_data.h"
#include "generator/ephemeris.h"

namespace umbrarium::generator {
namespace {

using testing::committedCanonLines;
using testing::julianDayAt;
using testing::median;
using testing::worst;

// Converts a difference in days into seconds; used for both the maximum and the contact
// differences.
constexpr double kSecondsPerDay = 86400.0;

// One eclipse as the library finds it; times in TT (the library's UT plus its
// own Delta T).
struct LibraryEclipse {
  // Only these three bits are kept from the flags that swe_lun_eclipse_when returns; any other bit
  // it sets is dropped.
  int type = 0;  // SE_ECL_TOTAL, SE_ECL_PARTIAL or SE_ECL_PENUMBRAL
  double maximum = 0;
  double maximumUT = 0;
  // Each contact is 0 when the library gives no such phase, e.g. totalBegin and totalEnd of a
  // partial eclipse.
  double partialBegin = 0, partialEnd = 0, totalBegin = 0, totalEnd = 0;
};

// swe_deltat takes and returns days, so the sum is the TT Julian Day of the same instant.
double toTT(double jdUT) {
  return jdUT + swe_deltat(jdUT);
}

// Throws on a library error, so a failed search stops the test instead of producing an eclipse of
// zeros.
LibraryEclipse nextLibraryEclipse(double startUT) {
  std::array<double, 10> tret{};
  std::array<char, AS_MAXCH> error{};
  // Searches forward from startUT (the 0 after the flag means any eclipse type, the last 0 means
  // not backward); tret[0] is the maximum, tret[2..5] the partial and total contacts, all in UT.
  const int32 flags = swe_lun_eclipse_when(startUT, SEFLG_SWIEPH, 0, tret.data(), 0, error.data());
  if (flags < 0) throw std::runtime_error(error.data());
  LibraryEclipse e;
  e.type = flags & (SE_ECL_TOTAL | SE_ECL_PARTIAL | SE_ECL_PENUMBRAL);
  e.maximum = toTT(tret[0]);
  e.maximumUT = tret[0];
  // A zero contact is left at 0 and not shifted by Delta T, so zero still means the phase is
  // absent.
  e.partialBegin = tret[2] > 0 ? toTT(tret[2]) : 0;
  e.partialEnd = tret[3] > 0 ? toTT(tret[3]) : 0;
  e.totalBegin = tret[4] > 0 ? toTT(tret[4]) : 0;
  e.totalEnd = tret[5] > 0 ? toTT(tret[5]) : 0;
  return e;
}

// Reference year of an instant: the year of the date of the whole hour of TT
// nearest to it, in the program's calendar.
double referenceYear(double jdTT) {
  // Counts whole hours from the Julian Day epoch and rounds to the nearest one: jdTT 2451545.02
  // gives 58837068.48 + 0.5, floor 58837068, which maps back to JD 2451545.0.
  const double hour = std::floor((jdTT - 0.5) * 24.0 + 0.5);
  return canon::calendarDateOfJulianDay(0.5 + hour / 24.0).year;
}

struct CanonEclipse {
  canon::EclipseRecord record;
  sky::EclipseInstants instants;
  double maximum = 0;  // Julian Day TT
};

// Builds one entry per committed canon line, in the canon's own order; the matching walk below
// needs that order to follow the maximum.
std::vector<CanonEclipse> canonEclipses() {
  std::vector<CanonEclipse> all;
  for (const std::string& line : committedCanonLines()) {
    CanonEclipse c;
    c.record = canon::parseEclipseRecord(line);
    c.instants = sky::eclipseInstants(c.record);
    c.maximum = julianDayAt(c.record, c.instants.tMax);
    all.push_back(c);
  }
  return all;
}

// Canon kind 1 is total and 2 is partial; any other kind counts as penumbral.
int libraryTypeOfKind(int kind) {
  return kind == 1 ? SE_ECL_TOTAL : kind == 2 ? SE_ECL_PARTIAL : SE_ECL_PENUMBRAL;
}

TEST(CanonAgainstSwissEphemeris, SameEclipsesOverTheWholeRange) {
  const Ephemeris ephemeris(kDefaultEphemerisPath);
  ephemeris.moon(2451545.0);  // the files are there: no silent fall back below
  const std::vector<CanonEclipse> ours = canonEclipses();
  ASSERT_EQ(ours.size(), 14459u);

  // Forty days of margin on each side let the search start before the first canon eclipse and run
  // past the last; the reference-year filter then decides which eclipses count.
  const double start = canon::julianDayOfDate(-1999, 1, 1) - 40.0;
  const double end = canon::julianDayOfDate(4001, 1, 1) + 40.0;
  std::size_t inRange = 0, matched = 0, next = 0, typeDifferences = 0;
  std::vector<double> maximumSeconds;
  double t = start;
  for (;;) {
    const LibraryEclipse e = nextLibraryEclipse(t);
    if (e.maximum > end) break;
    // Restarts the search 10 days after this maximum, so the same eclipse is not found again and
    // the next full moon is not skipped.
    t = e.maximumUT + 10.0;
    const double year = referenceYear(e.maximum);
    if (year < -1999 || year > 4000) continue;
    ++inRange;
    // Walks both time-ordered sequences together: a canon eclipse more than a day earlier than the
    // library's current one has no partner and is reported.
    while (next < ours.size() && ours[next].maximum < e.maximum - 1.0) {
      ADD_FAILURE() << "only in the canon: " << committedCanonLines()[next].substr(0, 38);
      ++next;
    }
    // A canon maximum within one day of the library's counts as the same eclipse, and the canon
    // index advances only on a match or on a report.
    if (next < ours.size() && std::fabs(ours[next].maximum - e.maximum) < 1.0) {
      ++matched;
      const CanonEclipse& c = ours[next];
      maximumSeconds.push_back(std::fabs(c.maximum - e.maximum) * kSecondsPerDay);
      if (libraryTypeOfKind(c.record.kind) != e.type) {
        // Only eclipses at the edge of a type may differ.
        ++typeDifferences;
        const double umbral = canon::readCanonNumber(c.record.umbralMagnitudeText);
        // An umbral magnitude within 0.001 of 0 or of 1 lies on the border between penumbral and
        // partial or between partial and total.
        EXPECT_TRUE(std::fabs(umbral) <= 0.001 || std::fabs(umbral - 1.0) <= 0.001)
            << committedCanonLines()[next].substr(0, 38) << ", library type " << e.type;
      }
      ++next;
    } else {
      ADD_FAILURE() << "only in the library: TT JD " << e.maximum;
    }
  }
  // Canon eclipses left over after the library's last maximum beyond the range have no partner.
  for (; next < ours.size(); ++next) {
    ADD_FAILURE() << "only in the canon: " << committedCanonLines()[next].substr(0, 38);
  }
  std::printf(
      "library eclipses in -1999..4000: %zu, matched one to one: %zu, of another type: %zu; "
      "maximum difference worst %.1f s, median %.1f s\n",
      inRange, matched, typeDifferences, worst(maximumSeconds), median(maximumSeconds));
  // Both counts must equal the canon's size, so together with no reported failures the matching is
  // one to one.
  EXPECT_EQ(inRange, 14459u);
  EXPECT_EQ(matched, 14459u);
}

TEST(CanonAgainstSwissEphemeris, TypesMagnitudesContactsMaximaAndSaros) {
  const Ephemeris ephemeris(kDefaultEphemerisPath);
  ephemeris.moon(2451545.0);
  const std::vector<CanonEclipse> ours = canonEclipses();
  std::vector<double> magnitudeDiffs, contactSeconds, maximumSeconds;
  int compared = 0, typeDifferences = 0, sarosCompared = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const CanonEclipse& c = ours[i];
    // Every eclipse of 1900 to 2100 is compared, and outside it only every 25th canon line by
    // index.
    const bool modern = c.record.year >= 1900 && c.record.year <= 2100;
    if (!modern && i % 25 != 0) continue;
    SCOPED_TRACE(committedCanonLines()[i].substr(0, 38));
    ++compared;
    // Starts one day before the canon maximum, turned into UT with the Delta T taken at the TT
    // value; that error is far smaller than the one-day margin.
    const double startUT = c.maximum - 1.0 - swe_deltat(c.maximum);
    const LibraryEclipse e = nextLibraryEclipse(startUT);
    // A maximum more than half a day away belongs to another eclipse, and comparing anything
    // further would be meaningless.
    ASSERT_LT(std::fabs(e.maximum - c.maximum), 0.5) << "the library finds another eclipse";
    maximumSeconds.push_back(std::fabs(e.maximum - c.maximum) * kSecondsPerDay);
    EXPECT_LE(maximumSeconds.back(), 12.0);

    std::array<double, 20> attr{};
    std::array<double, 3> geopos{};
    std::array<char, AS_MAXCH> error{};
    // Evaluated at the library's own maximum; attr[0] is the umbral magnitude, attr[1] the
    // penumbral one and attr[9] the Saros series.
    ASSERT_GE(
        swe_lun_eclipse_how(e.maximumUT, SEFLG_SWIEPH, geopos.data(), attr.data(), error.data()),
        0);
    const double umbral = canon::readCanonNumber(c.record.umbralMagnitudeText);
    const double penumbral = canon::readCanonNumber(c.record.penumbralMagnitudeText);
    // The library gives 0 as the umbral magnitude of a penumbral eclipse.
    if (c.record.kind <= 2 || attr[0] != 0.0) {
      magnitudeDiffs.push_back(std::fabs(umbral - attr[0]));
      EXPECT_NEAR(umbral, attr[0], 0.003);
    }
    magnitudeDiffs.push_back(std::fabs(penumbral - attr[1]));
    EXPECT_NEAR(penumbral, attr[1], 0.003);

    // When the types differ the contacts are not comparable, so the remaining checks are skipped.
    if (libraryTypeOfKind(c.record.kind) != e.type) {
      ++typeDifferences;
      EXPECT_TRUE(std::fabs(umbral) <= 0.001 || std::fabs(umbral - 1.0) <= 0.001)
          << "kind " << c.record.kind << ", library type " << e.type;
      continue;
    }
    // An ASSERT inside the lambda returns only from the lambda, so a missing contact fails the
    // test but later contacts are still checked.
    const auto compareContact = [&](const sky::Contact& contact, double library) {
      ASSERT_TRUE(contact.found);
      contactSeconds.push_back(std::fabs(julianDayAt(c.record, contact.t) - library) *
                               kSecondsPerDay);
      EXPECT_LE(contactSeconds.back(), 30.0);
    };
    const sky::EclipseInstants& in = c.instants;
    const double twentyMinutes = 20.0 / 24.0 / 60.0;
    // Contact times are in hours from the record's reference, so dividing by 24 gives days to
    // compare with twentyMinutes (about 0.0139 day); shorter phases are not compared.
    if (c.record.kind <= 2 && (in.t4.t - in.t1.t) / 24.0 >= twentyMinutes) {
      compareContact(in.t1, e.partialBegin);
      compareContact(in.t4, e.partialEnd);
    }
    if (c.record.kind == 1 && (in.t3.t - in.t2.t) / 24.0 >= twentyMinutes) {
      compareContact(in.t2, e.totalBegin);
      compareContact(in.t3, e.totalEnd);
    }
    // Only a Saros number from 1 to 180 is compared, so an eclipse without one does not fail the
    // test.
    if (attr[9] >= 1 && attr[9] <= 180) {
      ++sarosCompared;
      EXPECT_EQ(c.record.saros, attr[9]);
    }
  }
  std::printf(
      "against the library, %d eclipses (%d of another type, %d Saros numbers): "
      "magnitudes worst %.4f median %.4f; contacts worst %.1f s median %.1f s; maximum "
      "worst %.1f s median %.1f s\n",
      compared, typeDifferences, sarosCompared, worst(magnitudeDiffs), median(magnitudeDiffs),
      worst(contactSeconds), median(contactSeconds), worst(maximumSeconds), median(maximumSeconds));
  // The median of all compared contacts must stay within 2 s, even though a single contact may
  // differ by up to 30 s.
  EXPECT_LE(median(contactSeconds), 2.0);
  EXPECT_GT(sarosCompared, 0);
}

}  // namespace
}  // namespace umbrarium::generator
