// The golden lists of options 1 and 2 (2001 to 2010), checked row by row
// against the Swiss Ephemeris: its eclipses and their contacts with the umbra
// (found with its own Delta T, carried to Dynamical Time with it, and back to
// Universal Time with ours), its magnitudes and Saros numbers, and the Moon's
// topocentric altitude from its own coordinate functions. Also the Moon's
// altitude of our model against the ephemeris's over the whole canon.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canon/calendar.h"
#include "canon/delta_t.h"
#include "canon/record.h"
#include "sky/instants.h"
#include "sky/moon_position.h"
#include "visibility/places.h"
#include "visibility/visible_eclipses.h"

namespace umbrarium::peer {
namespace {

const std::filesystem::path kSource = UMBRARIUM_SOURCE_DIR;
const char* const kEphemerisPath = "/usr/share/libswe/ephe";
constexpr double kTimeToleranceMinutes = 1.5;  // a minute of model, half a minute of rounding
constexpr double kAltitudeToleranceDegrees = 1.0;
constexpr int kGoldenPlace = 43;  // WASHINGTON (DC)

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a list file, without their CR LF ends.
std::vector<std::string> fileLines(const std::filesystem::path& file) {
  const std::string bytes = readBytes(file);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without CR LF at the end of " << file;
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// One eclipse as the Swiss Ephemeris finds it; instants are Julian Days in
// Dynamical Time (0 for a phase that the eclipse does not have).
struct PeerEclipse {
  int type = 0;  // SE_ECL_TOTAL, SE_ECL_PARTIAL or SE_ECL_PENUMBRAL
  double maximum = 0;
  std::array<double, 4> contacts{};  // T1, T2, T3, T4
  double umbralMagnitude = 0;
  double penumbralMagnitude = 0;
  int saros = 0;
};

double julianDayTT(double julianDayUT) {
  return julianDayUT + swe_deltat(julianDayUT);
}

class SwissEphemeris : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { swe_set_ephe_path(kEphemerisPath); }
  static void TearDownTestSuite() { swe_close(); }
};

std::vector<PeerEclipse> peerEclipses(int firstYear, int lastYear) {
  std::vector<PeerEclipse> eclipses;
  const double end = swe_julday(lastYear + 1, 1, 1, 0, SE_GREG_CAL);
  double start = swe_julday(firstYear, 1, 1, 0, SE_GREG_CAL);
  for (;;) {
    std::array<double, 10> times{};
    char error[AS_MAXCH] = "";
    const int32 type = swe_lun_eclipse_when(start, SEFLG_SWIEPH, 0, times.data(), 0, error);
    if (type < 0) {
      ADD_FAILURE() << error;
      break;
    }
    if (times[0] >= end) break;
    PeerEclipse e;
    e.type = type & (SE_ECL_TOTAL | SE_ECL_PARTIAL | SE_ECL_PENUMBRAL);
    e.maximum = julianDayTT(times[0]);
    // times: [2] partial phase begins, [3] ends, [4] totality begins, [5] ends.
    const auto tt = [](double ut) { return ut > 0 ? julianDayTT(ut) : 0.0; };
    if (e.type != SE_ECL_PENUMBRAL) {
      e.contacts[0] = tt(times[2]);
      e.contacts[3] = tt(times[3]);
    }
    if (e.type == SE_ECL_TOTAL) {
      e.contacts[1] = tt(times[4]);
      e.contacts[2] = tt(times[5]);
    }
    std::array<double, 20> attributes{};
    std::array<double, 3> anywhere{};
    swe_lun_eclipse_how(times[0], SEFLG_SWIEPH, anywhere.data(), attributes.data(), error);
    e.umbralMagnitude = attributes[0];
    e.penumbralMagnitude = attributes[1];
    e.saros = static_cast<int>(std::lround(attributes[9]));
    eclipses.push_back(e);
    start = times[0] + 20;
  }
  return eclipses;
}

// Universal Time with our Delta T for an instant in Dynamical Time, taking
// Delta T for the year and month of the instant's own date.
double ourUniversalTime(double julianDayTT) {
  const canon::CalendarDate date = canon::calendarDateOfJulianDay(julianDayTT);
  return julianDayTT - canon::deltaTSeconds(date.year, date.month) / 86400.0;
}

double minutesOfDay(double julianDay) {
  const double days = julianDay + 0.5;
  return (days - std::floor(days)) * 1440.0;
}

int cellMinutes(const std::string& cell) {
  return std::stoi(cell.substr(0, 2)) * 60 + std::stoi(cell.substr(3, 2));
}

// Difference of two times of day in minutes, across midnight.
double minutesApart(double a, double b) {
  return std::remainder(a - b, 1440.0);
}

canon::CalendarDate dateOf(double julianDay) {
  return canon::calendarDateOfJulianDay(julianDay);
}

std::string dateText(const canon::CalendarDate& date) {
  char text[16];
  std::snprintf(
      text, sizeof text, "%5d %s %2d", static_cast<int>(date.year),
      std::string(canon::monthAbbreviations[static_cast<std::size_t>(date.month)]).c_str(),
      static_cast<int>(date.day));
  return text;
}

// The Moon's geometric topocentric altitude from the Swiss Ephemeris at an
// instant in Dynamical Time, for a place of our table (longitude west +).
double peerAltitude(double julianDayTT, double julianDayUT, const visibility::Place& place) {
  std::array<double, 3> geographic = {-place.longitude, place.latitude, 0};
  swe_set_topo(geographic[0], geographic[1], geographic[2]);
  std::array<double, 6> equatorial{};
  char error[AS_MAXCH] = "";
  const int32 flags = SEFLG_SWIEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR;
  const int32 used = swe_calc(julianDayTT, SE_MOON, flags, equatorial.data(), error);
  EXPECT_TRUE(used >= 0 && (used & SEFLG_SWIEPH)) << error;
  std::array<double, 3> horizontal{};
  swe_azalt(julianDayUT, SE_EQU2HOR, geographic.data(), 0, 10, equatorial.data(),
            horizontal.data());
  return horizontal[1];  // true altitude, no refraction
}

int altitudeOfCell(const std::string& cell) {
  return std::stoi(cell);
}

struct Worst {
  const char* what;
  double value = 0;
  void note(double difference) { value = std::max(value, std::fabs(difference)); }
  void print() const { std::printf("  worst %s: %.3f\n", what, value); }
};

// Option 1, all eclipses of 2001-2010 in Universal Time.
TEST_F(SwissEphemeris, GoldenListOfAllEclipses2001To2010) {
  const std::vector<std::string> lines =
      fileLines(kSource / "tests/lists/golden/ALL-2001-2010-UT.TXT");
  const std::vector<PeerEclipse> peers = peerEclipses(2001, 2010);
  ASSERT_EQ(lines.size(), 5 + peers.size()) << "eclipses of 2001-2010";
  EXPECT_EQ(lines[0], std::string(19, ' ') + "Instants are in Universal Time");
  EXPECT_EQ(lines[1], " ");
  Worst worstTime{"time of an instant, minutes"};
  Worst worstMagnitude{"magnitude"};
  for (std::size_t i = 0; i < peers.size(); ++i) {
    const std::string& row = lines[5 + i];
    const PeerEclipse& peer = peers[i];
    SCOPED_TRACE(row);
    ASSERT_EQ(row.size(), 73u);
    EXPECT_EQ(row.substr(0, 12), dateText(dateOf(ourUniversalTime(peer.maximum))));
    const std::array<std::size_t, 4> contactColumns = {15, 24, 42, 51};
    EXPECT_EQ(row.substr(24, 5) != "-----", peer.type == SE_ECL_TOTAL);
    EXPECT_EQ(row.substr(15, 5) != "-----", peer.type != SE_ECL_PENUMBRAL);
    for (std::size_t c = 0; c < 4; ++c) {
      const std::string cell = row.substr(contactColumns[c], 5);
      if (cell == "-----") {
        EXPECT_EQ(peer.contacts[c], 0.0);
        continue;
      }
      const double difference =
          minutesApart(cellMinutes(cell), minutesOfDay(ourUniversalTime(peer.contacts[c])));
      worstTime.note(difference);
      EXPECT_LE(std::fabs(difference), kTimeToleranceMinutes) << "contact " << c;
    }
    const double maximumDifference =
        minutesApart(cellMinutes(row.substr(33, 5)), minutesOfDay(ourUniversalTime(peer.maximum)));
    worstTime.note(maximumDifference);
    EXPECT_LE(std::fabs(maximumDifference), kTimeToleranceMinutes) << "maximum";
    const std::string magnitude = row.substr(59, 7);
    if (peer.type == SE_ECL_PENUMBRAL) {
      ASSERT_EQ(magnitude.front(), '(');
      worstMagnitude.note(std::stod(magnitude.substr(1, 5)) - peer.penumbralMagnitude);
    } else {
      worstMagnitude.note(std::stod(magnitude) - peer.umbralMagnitude);
    }
    EXPECT_LE(worstMagnitude.value, 0.005);
    EXPECT_EQ(std::stoi(row.substr(70, 3)), peer.saros);
  }
  worstTime.print();
  worstMagnitude.print();
}

// Option 2, all eclipses of 2001-2010 visible from Washington.
TEST_F(SwissEphemeris, GoldenListOfVisibleEclipses2001To2010) {
  const std::vector<std::string> lines =
      fileLines(kSource / "tests/visibility/golden/VISIBLE-2001-2010-WASHINGTON.TXT");
  ASSERT_GE(lines.size(), 6u);
  const visibility::Place place = visibility::builtInPlace(kGoldenPlace);
  EXPECT_EQ(lines[0], std::string(17, ' ') + "Lunar eclipses visible from WASHINGTON (DC)");
  EXPECT_EQ(lines[1], std::string(19, ' ') + "Instants are in Universal Time");
  EXPECT_EQ(lines[2], " ");
  std::vector<std::string> rows(lines.begin() + 6, lines.end());

  Worst worstTime{"time of an instant, minutes"};
  Worst worstAltitude{"altitude cell against the ephemeris, degrees"};
  std::size_t next = 0;
  int listed = 0;
  for (const PeerEclipse& peer : peerEclipses(2001, 2010)) {
    const std::string date = dateText(dateOf(ourUniversalTime(peer.maximum)));
    // Altitudes at the ephemeris's own instants: maximum, then T1, T2, T3, T4.
    std::array<double, 5> instants = {peer.maximum, peer.contacts[0], peer.contacts[1],
                                      peer.contacts[2], peer.contacts[3]};
    std::array<double, 5> altitudes{};
    double highest = -90;
    for (std::size_t k = 0; k < 5; ++k) {
      if (instants[k] == 0) continue;
      altitudes[k] = peerAltitude(instants[k], instants[k] - swe_deltat(instants[k]), place);
      highest = std::max(highest, altitudes[k]);
    }
    const bool listedHere = next < rows.size() && rows[next].substr(0, 12) == date;
    SCOPED_TRACE(date);
    if (highest > kAltitudeToleranceDegrees) {
      EXPECT_TRUE(listedHere) << "visible, not listed";
    }
    if (highest < -kAltitudeToleranceDegrees) {
      EXPECT_FALSE(listedHere) << "listed, not visible";
    }
    if (!listedHere) continue;
    const std::string& row = rows[next++];
    ++listed;
    SCOPED_TRACE(row);
    ASSERT_EQ(row.size(), 76u);
    // Cells: (time column, altitude column) of Tm, T1, T2, T3, T4.
    const std::array<std::pair<std::size_t, std::size_t>, 5> cells = {
        {{34, 40}, {14, 20}, {24, 30}, {44, 50}, {54, 60}}};
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string time = row.substr(cells[k].first, 5);
      const std::string altitude = row.substr(cells[k].second, 3);
      if (instants[k] == 0) {
        EXPECT_EQ(time, "     ");
        EXPECT_EQ(altitude, "   ");
        continue;
      }
      const double difference =
          minutesApart(cellMinutes(time), minutesOfDay(ourUniversalTime(instants[k])));
      worstTime.note(difference);
      EXPECT_LE(std::fabs(difference), kTimeToleranceMinutes) << "instant " << k;
      const double altitudeDifference = altitudeOfCell(altitude) - altitudes[k];
      worstAltitude.note(altitudeDifference);
      // One degree of model and time, half a degree of rounding.
      EXPECT_LE(std::fabs(altitudeDifference), kAltitudeToleranceDegrees + 0.5) << "instant " << k;
    }
    EXPECT_EQ(std::stoi(row.substr(73, 3)), peer.saros);
  }
  EXPECT_EQ(next, rows.size()) << "rows left that match no eclipse of the ephemeris";
  std::printf("  %d eclipses listed for %s\n", listed, place.name.c_str());
  EXPECT_GT(listed, 5);
  worstTime.print();
  worstAltitude.print();
}

// Our unrounded altitude at the canon's own instants against the ephemeris's
// altitude at the same instant, with the ephemeris told our Delta T so that
// both turn the Earth alike: every 5th eclipse of the canon, at four places
// far apart, and every eclipse of 2001-2010 at all 43 places.
TEST_F(SwissEphemeris, MoonAltitudeAgreesWithTheEphemeris) {
  std::ifstream in(kSource / "data/TENEBRA.TXT", std::ios::binary);
  ASSERT_TRUE(in.is_open());
  std::vector<visibility::Place> samplePlaces = {
      visibility::builtInPlace(19), visibility::builtInPlace(37), visibility::builtInPlace(2),
      visibility::Place{"EQUATOR", -100.0, 0.0}};
  std::vector<visibility::Place> allPlaces;
  for (int n = 1; n <= visibility::kBuiltInPlaceCount; ++n) {
    allPlaces.push_back(visibility::builtInPlace(n));
  }
  Worst worst{"unrounded altitude difference, degrees"};
  int compared = 0;
  int index = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    const bool recent = record.year >= 2001 && record.year <= 2010;
    if (index++ % 5 != 0 && !recent) continue;
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    swe_set_delta_t_userdef(deltaT / 86400.0);
    const sky::EclipseInstants instants = sky::eclipseInstants(record);
    std::vector<double> times = {instants.tMax};
    for (const sky::Contact* c : {&instants.t1, &instants.t2, &instants.t3, &instants.t4}) {
      if (c->found) times.push_back(c->t);
    }
    const double jd0 = canon::julianDayOfDate(record.year, record.month, record.day);
    for (const visibility::Place& place : recent ? allPlaces : samplePlaces) {
      const sky::ObserverTerms terms = sky::observerTerms(place.latitude);
      for (double t : times) {
        bool visible = false;
        const double ours = visibility::moonAltitude(record, deltaT, t, place, terms, visible);
        const double tt = jd0 + (record.referenceHour + t) / 24.0;
        const double theirs = peerAltitude(tt, tt - deltaT / 86400.0, place);
        worst.note(ours - theirs);
        ++compared;
        if (std::fabs(ours - theirs) > kAltitudeToleranceDegrees) {
          ADD_FAILURE() << line.substr(0, 14) << " " << place.name << " t=" << t << ": " << ours
                        << " against " << theirs;
        }
      }
    }
  }
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
  std::printf("  %d altitudes compared\n", compared);
  worst.print();
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace umbrarium::peer
