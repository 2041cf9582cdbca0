// The maximum and the contacts with the umbra that option 3 shows, from the
// lines of our canon, and the contacts with the penumbra of every eclipse of
// the canon, against the Swiss Ephemeris's own eclipse search.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "canon/calendar.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "sky/instants.h"

namespace umbrarium::eclipse {
namespace {

std::string canonLineStartingWith(const std::string& prefix) {
  std::ifstream file(std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(prefix, 0) == 0) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
  }
  return "";
}

// Julian Day in Dynamical Time of t hours from the record's reference instant.
double julianDayTT(const canon::EclipseRecord& record, double t) {
  return canon::julianDayOfDate(record.year, record.month, record.day) +
         (record.referenceHour + t) / 24;
}

struct Case {
  const char* linePrefix;
  const char* name;
};

TEST(PeerContacts, AgreeWithTheSwissEphemerisEclipseSearch) {
  const Case cases[] = {
      {" 2007  8 28", "2007 Aug 28, total"},   {" 2008  2 21", "2008 Feb 21, total"},
      {" 2011  6 15", "2011 Jun 15, total"},   {" 2019  7 16", "2019 Jul 16, partial"},
      {" 2021 11 19", "2021 Nov 19, partial"}, {"    0  1 10", "0 Jan 10, total"},
      {"-1501  3 15", "-1501 Mar 15, total"},  {" 3001  3 31", "3001 Mar 31, partial"},
  };
  char path[] = "/usr/share/libswe/ephe";
  swe_set_ephe_path(path);
  double worstMaximum = 0, worstContact = 0;
  for (const Case& c : cases) {
    const std::string line = canonLineStartingWith(c.linePrefix);
    ASSERT_FALSE(line.empty()) << c.name;
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    const EclipseCircumstances ours = computeCircumstances(record, 0);

    double tret[10] = {};
    char error[256] = "";
    const double start = julianDayTT(record, 0) - 5;
    const int found = swe_lun_eclipse_when(start, SEFLG_SWIEPH, 0, tret, 0, error);
    ASSERT_GT(found, 0) << c.name << ": " << error;
    auto tt = [&](double ut) { return ut + swe_deltat_ex(ut, SEFLG_SWIEPH, error); };
    ASSERT_NEAR(tt(tret[0]), julianDayTT(record, ours.tMax), 0.01) << c.name << ": another eclipse";

    auto seconds = [&](double ourT, double theirUT) {
      return (julianDayTT(record, ourT) - tt(theirUT)) * 86400;
    };
    const double maximum = seconds(ours.tMax, tret[0]);
    std::printf("%-22s maximum %+6.1f s", c.name, maximum);
    worstMaximum = std::max(worstMaximum, std::abs(maximum));
    const std::pair<const ContactInstant*, double> contacts[] = {{&ours.firstContact, tret[2]},
                                                                 {&ours.totalityBegins, tret[4]},
                                                                 {&ours.totalityEnds, tret[5]},
                                                                 {&ours.lastContact, tret[3]}};
    const char* names[] = {"T1", "T2", "T3", "T4"};
    for (int i = 0; i < 4; ++i) {
      const ContactInstant& contact = *contacts[i].first;
      const bool theirs = contacts[i].second > 0;
      EXPECT_EQ(contact.found, theirs) << c.name << " " << names[i];
      if (!contact.found || !theirs) continue;
      const double difference = seconds(contact.t, contacts[i].second);
      std::printf("  %s %+6.1f s", names[i], difference);
      worstContact = std::max(worstContact, std::abs(difference));
    }
    std::printf("\n");
  }
  std::printf("worst difference: maximum %.1f s, contacts %.1f s\n", worstMaximum, worstContact);
  // The maximum differs by definition (least angular distance against least
  // distance from the shadow's axis in space); the contacts are the same
  // instants and differ only by the fit of the canon's polynomials.
  EXPECT_LT(worstMaximum, 12);
  EXPECT_LT(worstContact, 10);
  swe_close();
}

// The value below which the fraction p (0 to 1) of the absolute values lies.
double percentile(std::vector<double> values, double p) {
  for (double& v : values) v = std::abs(v);
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Rate, degrees per hour, at which the distance of the Moon's centre from
// the shadow's centre draws away from the penumbra's radius plus the Moon's.
double penumbralClosingRate(const canon::EclipseRecord& record, double t) {
  auto gap = [&](double at) {
    return std::hypot(canon::xAt(record, at), canon::yAt(record, at)) -
           canon::penumbraRadiusAt(record, at) - canon::moonRadiusAt(record, at);
  };
  const double h = 0.01;
  return (gap(t + h) - gap(t - h)) / (2 * h);
}

TEST(PeerContacts, PenumbralContactsOfTheWholeCanonAgreeWithTheSwissEphemeris) {
  std::ifstream file(std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT");
  ASSERT_TRUE(file.is_open());
  char path[] = "/usr/share/libswe/ephe";
  swe_set_ephe_path(path);
  const char* names[] = {"P1", "P4"};
  std::vector<double> differences[2];  // seconds, ours minus theirs
  double worst[2] = {};
  std::string worstEclipse[2];
  double leastRadius = 0, greatestRadius = 0;  // arcseconds
  int matched = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string name = line.substr(0, 11);
    name.erase(0, name.find_first_not_of(' '));
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    const sky::EclipseInstants ours = sky::eclipseInstants(record);

    double tret[10] = {};
    char error[256] = "";
    const double start = julianDayTT(record, ours.tMax) - 5;
    const int found = swe_lun_eclipse_when(start, SEFLG_SWIEPH, 0, tret, 0, error);
    ASSERT_GT(found, 0) << name << ": " << error;
    auto tt = [&](double ut) { return ut + swe_deltat_ex(ut, SEFLG_SWIEPH, error); };
    ASSERT_NEAR(tt(tret[0]), julianDayTT(record, ours.tMax), 0.01) << name << ": another eclipse";
    ++matched;

    // tret[6] and tret[7]: the penumbral phase begins and ends (Universal Time).
    const std::pair<const sky::Contact*, double> contacts[] = {{&ours.p1, tret[6]},
                                                               {&ours.p4, tret[7]}};
    for (int i = 0; i < 2; ++i) {
      const sky::Contact& contact = *contacts[i].first;
      EXPECT_TRUE(contact.found) << name << " " << names[i] << " not found";
      if (!contact.found) continue;
      const double difference = (julianDayTT(record, contact.t) - tt(contacts[i].second)) * 86400;
      differences[i].push_back(difference);
      if (std::abs(difference) > worst[i]) {
        worst[i] = std::abs(difference);
        worstEclipse[i] = name;
      }
      // The difference in time as one in the radius: seconds times degrees
      // per hour is arcseconds. Positive when our penumbra plus Moon is larger.
      const double radius = difference * penumbralClosingRate(record, contact.t);
      leastRadius = std::min(leastRadius, radius);
      greatestRadius = std::max(greatestRadius, radius);
      EXPECT_LT(std::abs(radius), 1.5) << name << " " << names[i] << ": " << difference << " s";
    }
  }
  EXPECT_EQ(matched, 14459);
  std::printf("penumbral contacts of %d eclipses, ours minus the ephemeris's:\n", matched);
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(differences[i].empty());
    const double median = percentile(differences[i], 0.5);
    const double ninetyFifth = percentile(differences[i], 0.95);
    std::printf("  %s: median %.1f s, 95th percentile %.1f s, worst %.1f s (%s)\n", names[i],
                median, ninetyFifth, worst[i], worstEclipse[i].c_str());
    // A contact moves by the difference of the radii over the rate at which
    // the Moon draws away from the penumbra's edge: about half a degree per
    // hour on a central passage, where 1" is 2 s, but nearly nothing on a
    // grazing one, where the same 1" is a minute or two. So the times are
    // held to the bulk of the canon (measured: median 0.9 s, 95th percentile
    // 3.6 s; worst 122 s, the 0.001-magnitude graze of 59 Apr 16), and every
    // eclipse, grazing ones included, to 1.5" as a difference of the radius
    // (measured: -0.99" to +0.19").
    EXPECT_LT(median, 2);
    EXPECT_LT(ninetyFifth, 5);
  }
  std::printf("  as a difference of the penumbra plus the Moon: %+.2f\" to %+.2f\"\n", leastRadius,
              greatestRadius);
  swe_close();
}

}  // namespace
}  // namespace umbrarium::eclipse
