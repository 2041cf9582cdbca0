// The built-in places, the observer terms, the Moon's altitude and the cells
// of a list line of option 2.
#include <gtest/gtest.h>

#include <cmath>

#include "canon/delta_t.h"
#include "lists/list_test_support.h"
#include "sky/moon_position.h"
#include "visibility/places.h"
#include "visibility/visible_eclipses.h"

namespace umbrarium::visibility {
namespace {

using sky::observerTerms;
using sky::ObserverTerms;
using testing::canonLine;
using testing::cp437;
using testing::StraightPassage;

const double kDegree = std::atan(1.0) / 45.0;

TEST(BuiltInPlaces, StoredNamesAndCoordinatesByMenuNumber) {
  struct Expected {
    int number;
    const char* name;
    double longitude, latitude;
  };
  const Expected cases[] = {
      {1, "ATHENS", -23.72, 37.98},          {2, "BABYLON", -44.5, 32.5},
      {19, "LONDON", 0.12, 51.52},           {26, "NINEVEH", -43.1333, 36.4},
      {27, "PARIS", -2.35, 48.87},           {37, "SYDNEY", -151.21, -33.87},
      {43, "WASHINGTON (DC)", 77.06, 38.92},
  };
  for (const Expected& e : cases) {
    const Place place = builtInPlace(e.number);
    EXPECT_EQ(place.name, e.name);
    EXPECT_EQ(place.longitude, e.longitude) << e.name;
    EXPECT_EQ(place.latitude, e.latitude) << e.name;
  }
  EXPECT_EQ(builtInPlaces.size(), 43u);
  for (const BuiltInPlace& place : builtInPlaces) {
    EXPECT_LE(std::fabs(place.longitude), 180.0) << place.name;
    EXPECT_LE(std::fabs(place.latitude), 90.0) << place.name;
  }
}

// Every menu number 1 to 43 stands in the menu beside the label of its place
// (the label's first letters are those of the stored name).
TEST(BuiltInPlaces, MenuLinesNameThePlacesInTableOrder) {
  std::string menu;
  for (std::string_view line : placeMenuLines) menu += std::string(line) + "\n";
  for (int number = 1; number <= 43; ++number) {
    std::string key = " ";
    key += std::to_string(number);
    key += " - ";
    const std::size_t at = menu.find(key);
    ASSERT_NE(at, std::string::npos) << number;
    const std::string label = menu.substr(at + key.size(), 3);
    std::string stored(builtInPlaces[static_cast<std::size_t>(number - 1)].name.substr(0, 3));
    for (char& c : stored) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string shown = label;
    for (char& c : shown) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(shown, stored) << number;
  }
  EXPECT_NE(menu.find("44 - OTHER PLACE"), std::string::npos);
}

// rho sin phi' and rho cos phi' against the geocentric latitude and distance
// of the ellipsoid (Meeus, Astronomical Algorithms, ch. 11: phi - phi' =
// 692.73" sin 2phi - 1.16" sin 4phi; rho = 0.9983271 + 0.0016764 cos 2phi -
// 0.0000035 cos 4phi).
TEST(ObserverTermsOfALatitude, AgreeWithTheEllipsoid) {
  for (double latitude : {-33.87, 0.0, 12.5, 45.0, 51.52, 89.0}) {
    const ObserverTerms terms = observerTerms(latitude);
    const double phi = latitude * kDegree;
    const double geocentric =
        latitude - (692.73 * std::sin(2 * phi) - 1.16 * std::sin(4 * phi)) / 3600.0;
    const double rho = 0.9983271 + 0.0016764 * std::cos(2 * phi) - 0.0000035 * std::cos(4 * phi);
    EXPECT_NEAR(std::atan2(terms.rhoSinPhi, terms.rhoCosPhi) / kDegree, geocentric, 0.001)
        << latitude;
    EXPECT_NEAR(std::hypot(terms.rhoSinPhi, terms.rhoCosPhi), rho, 0.000005) << latitude;
    EXPECT_DOUBLE_EQ(terms.sinLatitude, std::sin(phi));
    EXPECT_DOUBLE_EQ(terms.cosLatitude, std::cos(phi));
  }
  const ObserverTerms equator = observerTerms(0);
  EXPECT_EQ(equator.rhoSinPhi, 0.0);
  EXPECT_EQ(equator.rhoCosPhi, 1.0);
  const ObserverTerms pole = observerTerms(90);
  EXPECT_NEAR(pole.rhoCosPhi, 0.0, 1e-9);
  EXPECT_NEAR(pole.rhoSinPhi, 0.99664719, 1e-9);
}

// At a pole the altitude is the topocentric declination whatever the time:
// with declination 23 degrees and parallax 0.95 degree, tan d' =
// (sin 23 - 0.99664719 sin 0.95) / cos 23 gives 22.1229 at the north pole,
// and (sin 23 + 0.99664719 sin 0.95) / cos 23 gives -23.8657 at the south.
TEST(MoonAltitude, AtThePolesItIsTheTopocentricDeclination) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(StraightPassage{}));
  for (double t : {-2.0, 0.0, 1.5}) {
    for (double longitude : {-120.0, 0.0, 75.0}) {
      bool north = false;
      bool south = false;
      const Place northPole{"N", longitude, 90};
      const Place southPole{"S", longitude, -90};
      EXPECT_NEAR(moonAltitude(record, 66.7, t, northPole, observerTerms(90), north), 22.1229,
                  0.0002);
      EXPECT_NEAR(moonAltitude(record, 66.7, t, southPole, observerTerms(-90), south), -23.8657,
                  0.0002);
      EXPECT_TRUE(north);
      EXPECT_FALSE(south);
    }
  }
}

// The flag is raised by an altitude above 0 and never lowered.
TEST(MoonAltitude, VisibleFlagIsRaisedOnlyAndNeverLowered) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(StraightPassage{}));
  bool visible = false;
  moonAltitude(record, 0, 0, Place{"S", 0, -90}, observerTerms(-90), visible);
  EXPECT_FALSE(visible);
  moonAltitude(record, 0, 0, Place{"N", 0, 90}, observerTerms(90), visible);
  EXPECT_TRUE(visible);
  moonAltitude(record, 0, 0, Place{"S", 0, -90}, observerTerms(-90), visible);
  EXPECT_TRUE(visible);
}

TEST(AltitudeCell, WholeDegreesRightAlignedHalvesToEven) {
  const std::pair<double, const char*> cases[] = {
      {35, " 35"},   {5, "  5"},   {0, "  0"},   {-5, " -5"},  {-12, "-12"},  {0.4, "  0"},
      {-0.4, "  0"}, {0.5, "  0"}, {1.5, "  2"}, {2.5, "  2"}, {-2.5, " -2"}, {89.6, " 90"},
  };
  for (const auto& [altitude, cell] : cases) EXPECT_EQ(altitudeCell(altitude), cell) << altitude;
}

// Made-up eclipses seen from the poles: the Moon stands 22 degrees above the
// north pole and 24 below the south pole the whole time.
TEST(VisibleEclipseLine, PenumbralPartialAndTotalRowsFromTheNorthPole) {
  const Place pole{"POLE", 0, 90};
  StraightPassage partial;
  partial.kind = 2;
  partial.yAtMaximum = 0.6;
  partial.umbralMagnitude = " 0.5432";
  StraightPassage penumbral;
  penumbral.kind = 3;
  penumbral.yAtMaximum = 1.1;
  penumbral.penumbralMagnitude = "1.012";
  const std::pair<StraightPassage, const char*> cases[] = {
      {StraightPassage{},
       " 2010 Jan  5 ║18:27│ 22║19:30│ 22║20:18│ 22║21:06│ 22║22:09│ 22║ 1.2345│ 125"},
      {partial, " 2010 Jan  5 ║18:50│ 22║     │   ║20:18│ 22║     │   ║21:46│ 22║ 0.5432│ 125"},
      {penumbral, " 2010 Jan  5 ║     │   ║     │   ║20:18│ 22║     │   ║     │   ║(1.012)│ 125"},
  };
  for (const auto& [eclipse, expected] : cases) {
    const auto line =
        visibleEclipseLine(canon::parseEclipseRecord(canonLine(eclipse)), 0, pole);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, cp437(expected));
    EXPECT_EQ(line->size(), 76u);
    EXPECT_FALSE(visibleEclipseLine(canon::parseEclipseRecord(canonLine(eclipse)), 0,
                                    Place{"SOUTH", 0, -90})
                     .has_value());
  }
}

// A total eclipse whose contacts do not all settle gets blank cells for them.
TEST(VisibleEclipseLine, ContactsThatDoNotSettleAreBlank) {
  StraightPassage noTotality;
  noTotality.kind = 1;
  noTotality.yAtMaximum = 0.6;
  const auto line = visibleEclipseLine(canon::parseEclipseRecord(canonLine(noTotality)), 0,
                                       Place{"POLE", 0, 90});
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line,
            cp437(" 2010 Jan  5 ║18:50│ 22║     │   ║20:18│ 22║     │   ║21:46│ 22║ 1.2345│ 125"));
}

// 2007 August 28 from Washington: the Moon set during totality, so the
// maximum is below the horizon but the eclipse is listed for its first contacts.
TEST(VisibleEclipseLine, ListedWhenOnlyTheFirstContactsAreAboveTheHorizon) {
  for (const std::string& text : testing::canonLinesOfYears(2007, 2007)) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(text);
    if (record.month != 8) continue;
    const Place washington = builtInPlace(43);
    const auto line = visibleEclipseLine(record, canon::deltaTSeconds(record.year, record.month),
                                         washington);
    ASSERT_TRUE(line.has_value());
    std::printf("%s\n", line->c_str());
    EXPECT_EQ(line->substr(0, 13), " 2007 Aug 28 ");
    EXPECT_GT(std::stoi(line->substr(20, 3)), 0);    // h1
    EXPECT_LE(std::stoi(line->substr(40, 3)), 0);    // hm
    EXPECT_LT(std::stoi(line->substr(60, 3)), -10);  // h4
    return;
  }
  FAIL() << "no eclipse of 2007 August in the canon";
}

}  // namespace
}  // namespace umbrarium::visibility
