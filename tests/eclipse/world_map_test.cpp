// The world map of one eclipse: its verdict at the pixel of each of the 43
// places agrees with option 2's list, and the well-known eclipses are seen
// where they were seen.
#include "eclipse/world_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "canon/delta_t.h"
#include "canon/instants.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "support/test_support.h"
#include "visibility/eclipse_visibility.h"
#include "visibility/moon_altitude.h"
#include "visibility/places.h"
#include "visibility/visible_eclipses.h"

namespace umbrarium::eclipse {
namespace {

using visibility::EclipseVisibility;
using visibility::GeoPoint;
using visibility::MoonAtInstant;

// The canon's eclipses whose line number passes `take`.
template <typename Take>
std::vector<canon::EclipseRecord> canonRecords(Take take) {
  std::ifstream in(testing::projectCanonPath());
  std::vector<canon::EclipseRecord> records;
  std::string line;
  for (int number = 0; std::getline(in, line); ++number) {
    if (line.size() > 100 && take(number, line)) records.push_back(canon::parseEclipseRecord(line));
  }
  return records;
}

canon::EclipseRecord recordOfDate(int year, int month, int day) {
  const std::vector<canon::EclipseRecord> found = canonRecords([&](int, const std::string& line) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    return record.year == year && record.month == month && record.day == day;
  });
  if (found.size() != 1) throw std::runtime_error("no single eclipse on that date");
  return found.front();
}

// The map of an eclipse as option 3 draws it, with the proposed Delta T.
struct MapOfEclipse {
  explicit MapOfEclipse(const canon::EclipseRecord& r)
      : record(r),
        deltaT(std::floor(canon::deltaTSeconds(r.year, r.month) + 0.5)),
        circumstances(computeCircumstances(r, deltaT)),
        moons(visibility::moonAtInstants(r, deltaT, visibilityInstants(circumstances))) {}

  // The pixel of a `width` x `height` picture that holds the place, and its
  // centre in the map's world coordinates.
  struct Pixel {
    int column, row;
    GeoPoint centre;
  };
  static Pixel pixelOf(GeoPoint place, int width, int height) {
    const int column = static_cast<int>(
        std::floor((place.longitudeEast - kMapLeft) / (kMapRight - kMapLeft) * width));
    const int row =
        static_cast<int>(std::floor((kMapTop - place.latitude) / (kMapTop - kMapBottom) * height));
    return {column,
            row,
            {kMapLeft + (column + 0.5) * (kMapRight - kMapLeft) / width,
             kMapTop - (row + 0.5) * (kMapTop - kMapBottom) / height}};
  }

  EclipseVisibility verdictAt(GeoPoint place, int width, int height) const {
    const Pixel pixel = pixelOf(place, width, height);
    return visibility::visibilityOnParallel(
        visibility::parallelVisibility(moons, pixel.centre.latitude), pixel.centre.longitudeEast);
  }

  canon::EclipseRecord record;
  double deltaT;
  EclipseCircumstances circumstances;
  std::vector<MoonAtInstant> moons;
};

// Option 2's verdict for a place: the altitudes of its list at the maximum
// and the contacts, with the record's own Delta T.
EclipseVisibility optionTwoVerdict(const canon::EclipseRecord& record,
                                   const visibility::Place& place) {
  const double deltaT = canon::deltaTSeconds(record.year, record.month);
  const visibility::ObserverTerms terms = visibility::observerTerms(place.latitude);
  const canon::EclipseInstants instants = canon::eclipseInstants(record);
  int above = 0, count = 0;
  for (const auto& [found, t] :
       {std::pair{true, instants.tMax}, std::pair{instants.t1.found, instants.t1.t},
        std::pair{instants.t2.found, instants.t2.t}, std::pair{instants.t3.found, instants.t3.t},
        std::pair{instants.t4.found, instants.t4.t}}) {
    if (!found) continue;
    bool visible = false;
    visibility::moonAltitude(record, deltaT, t, place, terms, visible);
    above += visible;
    ++count;
  }
  // The list itself: a line exactly when some altitude is above 0.
  const bool listed = visibility::visibleEclipseLine(record, deltaT, place, terms).has_value();
  EXPECT_EQ(listed, above > 0) << place.name;
  if (above == 0) return EclipseVisibility::None;
  return above == count ? EclipseVisibility::Whole : EclipseVisibility::Partly;
}

// True when the Moon is on opposite sides of the horizon, at some instant,
// for the place and for the centre of its pixel: the pixel lies on a horizon
// curve, and its verdict may go either way.
bool horizonBetween(const MapOfEclipse& map, const visibility::Place& place, GeoPoint centre) {
  const double deltaT = canon::deltaTSeconds(map.record.year, map.record.month);
  const visibility::ObserverTerms placeTerms = visibility::observerTerms(place.latitude);
  const visibility::ObserverTerms centreTerms = visibility::observerTerms(centre.latitude);
  for (const double t : visibilityInstants(map.circumstances)) {
    const double atPlace = visibility::topocentricAltitude(
        visibility::moonAtInstant(map.record, deltaT, t), place.longitude, placeTerms);
    const double atCentre = visibility::topocentricAltitude(
        visibility::moonAtInstant(map.record, map.deltaT, t), -centre.longitudeEast, centreTerms);
    if ((atPlace > 0) != (atCentre > 0)) return true;
  }
  return false;
}

TEST(WorldMap, VerdictAtEachPlaceAgreesWithOptionTwo) {
  // Every 97th eclipse, and every 7th of the rare total penumbral ones.
  const std::vector<canon::EclipseRecord> records =
      canonRecords([](int number, const std::string& line) {
        return number % 97 == 13 || (canon::canonLineKind(line) == 3 && number % 7 == 0);
      });
  int kinds[5] = {};
  long compared = 0, eitherWay = 0;
  long verdicts[3] = {};
  for (const canon::EclipseRecord& record : records) {
    ++kinds[record.kind >= 1 && record.kind <= 4 ? record.kind : 0];
    const MapOfEclipse map(record);
    for (int number = 1; number <= visibility::kBuiltInPlaceCount; ++number) {
      const visibility::Place place = visibility::builtInPlace(number);
      const EclipseVisibility expected = optionTwoVerdict(record, place);
      ++verdicts[static_cast<int>(expected)];
      for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
        const GeoPoint where{-place.longitude, place.latitude};
        const EclipseVisibility shown = map.verdictAt(where, width, height);
        ++compared;
        if (shown == expected) continue;
        const MapOfEclipse::Pixel pixel = MapOfEclipse::pixelOf(where, width, height);
        if (horizonBetween(map, place, pixel.centre)) {
          ++eitherWay;
          continue;
        }
        ADD_FAILURE() << place.name << " on " << record.year << "-" << record.month << "-"
                      << record.day << " at " << width << "x" << height << ": map "
                      << static_cast<int>(shown) << ", option 2 " << static_cast<int>(expected);
      }
    }
  }
  std::printf(
      "%zu eclipses (kinds 1-4: %d %d %d %d), %ld place pixels compared, %ld on a horizon "
      "curve; option 2 says none %ld, partly %ld, whole %ld\n",
      records.size(), kinds[1], kinds[2], kinds[3], kinds[4], compared, eitherWay, verdicts[0],
      verdicts[1], verdicts[2]);
  for (int kind = 1; kind <= 4; ++kind) EXPECT_GE(kinds[kind], 10) << kind;
  EXPECT_GE(records.front().year, -1999);
  EXPECT_LE(records.front().year, -1900);
  EXPECT_GE(records.back().year, 3900);
  for (const long count : verdicts) EXPECT_GT(count, 100);
}

struct KnownPlace {
  const char* name;
  double longitudeEast, latitude;
  EclipseVisibility seen;
};

void expectSeen(const canon::EclipseRecord& record, const std::vector<KnownPlace>& places) {
  const MapOfEclipse map(record);
  for (const KnownPlace& place : places) {
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
      EXPECT_EQ(map.verdictAt({place.longitudeEast, place.latitude}, width, height), place.seen)
          << place.name << " at " << width << "x" << height;
    }
  }
}

// 2007 Aug 28, total, maximum 10:37 UT: the whole eclipse from the Pacific
// and eastern Australia, none of it from Europe and Africa.
TEST(WorldMap, TotalEclipseOf2007August28) {
  const auto whole = EclipseVisibility::Whole, none = EclipseVisibility::None;
  expectSeen(recordOfDate(2007, 8, 28), {
                                            {"Honolulu", -157.9, 21.3, whole},
                                            {"central Pacific", -150.0, 0.0, whole},
                                            {"Fiji", 178.4, -18.1, whole},
                                            {"Tahiti", -149.6, -17.5, whole},
                                            {"Sydney", 151.2, -33.9, whole},
                                            {"Brisbane", 153.0, -27.5, whole},
                                            {"Auckland", 174.8, -36.8, whole},
                                            {"London", -0.1, 51.5, none},
                                            {"Paris", 2.35, 48.9, none},
                                            {"Berlin", 13.4, 52.5, none},
                                            {"Rome", 12.5, 41.9, none},
                                            {"Madrid", -3.7, 40.4, none},
                                            {"Cairo", 31.2, 30.0, none},
                                            {"Lagos", 3.4, 6.5, none},
                                            {"Nairobi", 36.8, -1.3, none},
                                            {"Johannesburg", 28.0, -26.2, none},
                                        });
}

// 2000 Jan 21, total, maximum 4:44 UT: the whole eclipse from the Americas.
TEST(WorldMap, TotalEclipseOf2000January21) {
  const auto whole = EclipseVisibility::Whole;
  expectSeen(recordOfDate(2000, 1, 21), {
                                            {"New York", -74.0, 40.7, whole},
                                            {"Chicago", -87.6, 41.9, whole},
                                            {"Los Angeles", -118.2, 34.1, whole},
                                            {"Mexico City", -99.1, 19.4, whole},
                                            {"Bogota", -74.1, 4.6, whole},
                                            {"Lima", -77.0, -12.0, whole},
                                            {"Rio de Janeiro", -43.2, -22.9, whole},
                                            {"Buenos Aires", -58.4, -34.6, whole},
                                            {"Santiago", -70.7, -33.5, whole},
                                        });
}

}  // namespace
}  // namespace umbrarium::eclipse
