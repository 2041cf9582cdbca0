// The maximum and the contacts with the umbra that option 3 shows, from the
// lines of our canon, against the Swiss Ephemeris's own eclipse search.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <fstream>
#include <string>

#include "canon/calendar.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"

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

}  // namespace
}  // namespace umbrarium::eclipse
