// The moonrises and moonsets during eclipses, from the canon's elements on
// the rise-and-set convention, against the Swiss Ephemeris's swe_rise_trans
// (the upper limb with refraction, the Moon's parallax) given the same
// Delta T.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "canon/calendar.h"
#include "canon/delta_t.h"
#include "canon/record.h"
#include "sky/instants.h"
#include "sky/observer.h"
#include "sky/rise_set.h"

namespace umbrarium::sky {
namespace {

struct Place {
  const char* name;
  double latitude;       // degrees north
  double longitudeEast;  // degrees
};

constexpr Place kPlaces[] = {
    {"Tokyo", 35.6895, 139.6917},      {"New York", 40.7128, -74.0060},
    {"Nairobi", -1.2864, 36.8172},     {"Sydney", -33.8688, 151.2093},
    {"Reykjavik", 64.1355, -21.8954},  {"Quito", -0.1807, -78.4678},
    {"Cape Town", -33.9249, 18.4241},  {"Honolulu", 21.3069, -157.8583},
    {"Delhi", 28.6139, 77.2090},       {"Buenos Aires", -34.6037, -58.3816},
    {"Helsinki", 60.1699, 24.9384},    {"Athens", 37.9838, 23.7275},
};

std::vector<canon::EclipseRecord> everyRecord() {
  std::ifstream file(std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT");
  std::vector<canon::EclipseRecord> records;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) records.push_back(canon::parseEclipseRecord(line));
  }
  return records;
}

double julianDayUniversal(const canon::EclipseRecord& record, double t, double deltaTSeconds) {
  return canon::julianDayOfDate(record.year, record.month, record.day) +
         (record.referenceHour + t) / 24 - deltaTSeconds / 86400;
}

TEST(PeerRiseSet, MoonrisesAndMoonsetsDuringEclipsesAgreeWithSweRiseTrans) {
  char path[] = "/usr/share/libswe/ephe";
  swe_set_ephe_path(path);
  const std::vector<canon::EclipseRecord> records = everyRecord();
  ASSERT_EQ(records.size(), 14459u);
  std::vector<double> differences;  // seconds
  double worst = 0, worstModern = 0;
  std::string worstCase;
  // Every 37th eclipse of the canon, from -1999 to 4000, at twelve places.
  for (std::size_t i = 0; i < records.size(); i += 37) {
    const canon::EclipseRecord& record = records[i];
    const EclipseInstants instants = eclipseInstants(record);
    if (!instants.p1.found || !instants.p4.found) continue;
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    swe_set_delta_t_userdef(deltaT / 86400);
    for (const Place& place : kPlaces) {
      const ObserverTerms terms = observerTerms(place.latitude);
      // As the program looks for them: from the heights at P1, the maximum
      // and P4 on.
      const std::vector<double> times = {instants.p1.t, instants.tMax, instants.p4.t};
      std::vector<double> heights;
      for (const double t : times) {
        heights.push_back(moonHeightOverHorizonDegrees(moonAtInstant(record, deltaT, t),
                                                       -place.longitudeEast, terms));
      }
      for (const HorizonEvent& event : moonHorizonEventsThrough(
               record, deltaT, times, heights, -place.longitudeEast, terms)) {
        const double ours = julianDayUniversal(record, event.t, deltaT);
        double geographic[3] = {place.longitudeEast, place.latitude, 0};
        double theirs = 0;
        char error[AS_MAXCH] = "";
        const int found = swe_rise_trans(ours - 1.0 / 24, SE_MOON, nullptr, SEFLG_SWIEPH,
                                         event.rises ? SE_CALC_RISE : SE_CALC_SET, geographic,
                                         1013.25, 10, &theirs, error);
        ASSERT_EQ(found, 0) << error;
        const double seconds = std::fabs(theirs - ours) * 86400;
        differences.push_back(seconds);
        if (record.year >= 1000 && record.year <= 3000) worstModern = std::max(worstModern, seconds);
        if (seconds > worst) {
          worst = seconds;
          char text[160];
          std::snprintf(text, sizeof text, "%s, eclipse of %.0f-%02d-%02.0f, %s", place.name,
                        record.year, record.month, record.day, event.rises ? "rise" : "set");
          worstCase = text;
        }
      }
    }
  }
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
  ASSERT_GT(differences.size(), 300u);
  std::sort(differences.begin(), differences.end());
  const double median = differences[differences.size() / 2];
  const double p95 = differences[differences.size() * 95 / 100];
  std::printf("%zu moonrises and moonsets: median %.1f s, 95%% within %.1f s, worst %.1f s (%s)\n",
              differences.size(), median, p95, worst, worstCase.c_str());
  std::printf("from 1000 to 3000: worst %.1f s\n", worstModern);
  // Within a minute where the two agree on the Earth's turn. Far from the
  // present the program's sidereal time (Meeus eq. 12.4 of UT, as the menus
  // have it) and the library's long-term model part by up to 23' at -1999,
  // about 90 s of rise time; the whole canon stays within that.
  EXPECT_LT(worstModern, 60.0);
  EXPECT_LT(worst, 150.0) << worstCase;
}

}  // namespace
}  // namespace umbrarium::sky
