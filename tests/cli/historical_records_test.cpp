// The verdicts against the record: lunar eclipses observed in antiquity and
// the middle ages, each at its historical site. Each record's eclipse is in
// the canon within a day of the recorded date (a record gives the civil date
// of the night; the canon, the date of its maximum in TT), and the verdict
// for the site across Delta T within 2 sigma holds what was seen (with the
// model's Delta T alone for all but one): an eclipse
// seen at all, seen whole, or seen with the Moon rising or setting; the
// searches of --seen find it.
//
// Sources:
// - Ptolemy, Almagest, translated by G. J. Toomer (1984): the Babylonian
//   eclipses of IV 6, IV 9, IV 11 and V 14, Hipparchus' of IV 11 and VI 5,
//   Ptolemy's own of IV 6 and V 14;
// - A. J. Sachs and H. Hunger, Astronomical Diaries and Related Texts from
//   Babylonia, vol. I (1988): the diary of -330 (the eclipse before
//   Gaugamela), and Pliny, Natural History II 180, on its hour at Arbela;
// - Thucydides VII 50: the eclipse that held the Athenian army at Syracuse;
// - F. R. Stephenson, Historical Eclipses and Earth's Rotation (1997), and
//   J. M. Steele, Observations and Predictions of Eclipse Times by Early
//   Astronomers (2000): the eclipse of 997 timed by Abu al-Wafa at Baghdad
//   and al-Biruni at Kath, and the Babylonian and Alexandrian timings;
// - N. Barbaro's diary of the siege of Constantinople: the Moon rose
//   eclipsed on 22 May 1453.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

using nlohmann::json;

enum class Seen {
  Some,     // some phase of it
  Whole,    // from before its first contact with the umbra to after its last
  Rising,   // the Moon rose during it
  Setting,  // the Moon set during it
};

struct Record {
  const char* source;
  const char* what;  // what was seen, as the record says it
  const char* site;
  Date date;  // the civil date of the record (Julian calendar, astronomical years)
  Seen seen;
  // The model's Delta T alone puts the Moon just beyond the horizon: the
  // verdict is decided within Delta T's uncertainty.
  bool withinDeltaTUncertainty = false;
};

const Record kRecords[] = {
    {"Almagest IV 6", "began well over an hour after moonrise; total", "Babylon",
     {-720, 3, 19}, Seen::Whole},
    {"Almagest IV 6", "at midnight, 3 digits from the south", "Babylon", {-719, 3, 8}, Seen::Some},
    {"Almagest IV 6", "began after moonrise; half the diameter from the north", "Babylon",
     {-719, 9, 1}, Seen::Whole},
    {"Almagest V 14", "began at the end of the 11th hour; a quarter of the diameter", "Babylon",
     {-620, 4, 21}, Seen::Some},
    {"Almagest V 14", "an hour before midnight; half the diameter from the north", "Babylon",
     {-522, 7, 16}, Seen::Some},
    {"Almagest IV 9", "6 1/3 hours into the night; a quarter of the diameter", "Babylon",
     {-501, 11, 19}, Seen::Some},
    {"Almagest IV 9", "the middle of the 6th hour; 2 digits from the south", "Babylon",
     {-490, 4, 25}, Seen::Some},
    {"Almagest IV 11", "a small part, half an hour before dawn; it set still eclipsed", "Babylon",
     {-382, 12, 23}, Seen::Setting, true},
    {"Almagest IV 11 (Hipparchus)", "began half an hour before moonrise", "Alexandria",
     {-200, 9, 22}, Seen::Rising},
    {"Almagest IV 11 (Hipparchus)", "began 5 1/3 hours into the night; total", "Alexandria",
     {-199, 3, 19}, Seen::Some},
    {"Almagest IV 11 (Hipparchus)", "began 6 2/3 hours into the night; total", "Alexandria",
     {-199, 9, 11}, Seen::Some},
    {"Almagest VI 5 (Hipparchus)", "7 digits from the north", "Alexandria", {-173, 4, 30},
     Seen::Some},
    {"Almagest VI 5 (Hipparchus)", "3 digits from the south", "Rhodes", {-140, 1, 27},
     Seen::Some},
    {"Almagest V 14 (Ptolemy)", "2 digits from the south", "Alexandria", {125, 4, 5}, Seen::Some},
    {"Almagest IV 6 (Ptolemy)", "total; its middle 3/4 hour before midnight", "Alexandria",
     {133, 5, 6}, Seen::Some},
    {"Almagest IV 6 (Ptolemy)", "10 digits from the north; its middle an hour before midnight",
     "Alexandria", {134, 10, 20}, Seen::Some},
    {"Almagest IV 6 (Ptolemy)", "half and a third of the diameter; 4 hours after midnight",
     "Alexandria", {136, 3, 6}, Seen::Some},
    {"Thucydides VII 50", "the full Moon eclipsed over the Athenian camp", "Syracuse",
     {-412, 8, 27}, Seen::Some},
    {"Sachs and Hunger, diary -330", "the eclipse eleven days before Gaugamela", "Babylon",
     {-330, 9, 20}, Seen::Some},
    {"Pliny, Natural History II 180", "seen at the second hour of the night", "Arbela",
     {-330, 9, 20}, Seen::Some},
    {"Stephenson 1997, Steele 2000", "timed by Abu al-Wafa", "Baghdad", {997, 5, 24}, Seen::Some},
    {"Stephenson 1997, Steele 2000", "timed by al-Biruni", "Kath", {997, 5, 24}, Seen::Some},
    {"Barbaro, the siege of Constantinople", "the Moon rose eclipsed", "Constantinople",
     {1453, 5, 22}, Seen::Rising},
};

std::string yearText(int year) {
  return std::to_string(year);
}

// The eclipses of the record's year seen from its site, every one (--all),
// or those --seen keeps.
json eclipsesSeen(const Record& record, const std::optional<std::string>& how) {
  std::vector<std::string> arguments = {"visible", yearText(record.date.year),
                                        yearText(record.date.year), "--place", record.site,
                                        "-f",      "json"};
  if (how) {
    arguments.insert(arguments.end(), {"--seen", *how});
  } else {
    arguments.push_back("--all");
  }
  const ProgramRun run = runProgram(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  // The site, not a city of the same name: the note, if any, says so.
  EXPECT_TRUE(run.err.empty() || run.err.starts_with("umbrarium: taking the historical site "))
      << run.err;
  return json::parse(run.out);
}

// The eclipse within a day of the record's date; none when there is none.
std::optional<json> eclipseOf(const json& eclipses, const Date& date) {
  for (const json& eclipse : eclipses) {
    // "-0720-03-20": the year, with its sign, before the month and the day.
    const std::string text = eclipse.at("date");
    const Date canon{std::stoi(text.substr(0, text.size() - 6)),
                     std::stoi(text.substr(text.size() - 5, 2)),
                     std::stoi(text.substr(text.size() - 2))};
    if (std::labs(julianDayNumber(canon) - julianDayNumber(date)) <= 1) return eclipse;
  }
  return std::nullopt;
}

const char* sightingName(Seen seen) {
  switch (seen) {
    case Seen::Whole:
      return "whole";
    case Seen::Rising:
      return "rising";
    case Seen::Setting:
      return "setting";
    case Seen::Some:
      break;
  }
  return nullptr;
}

TEST(HistoricalRecords, EachRecordsEclipseIsInTheCanonAndItsVerdictHoldsWhatWasSeen) {
  for (const Record& record : kRecords) {
    SCOPED_TRACE(std::string(record.source) + ", " + record.site + " " + dateText(record.date) +
                 ": " + record.what);
    const std::optional<json> eclipse = eclipseOf(eclipsesSeen(record, std::nullopt), record.date);
    ASSERT_TRUE(eclipse.has_value()) << "no eclipse within a day";
    EXPECT_EQ(eclipse->at("place").at("name"), record.site);
    EXPECT_EQ(eclipse->at("place").at("zone"), "LMT");
    const std::string verdict = eclipse->at("verdict");
    // The verdicts across Delta T within 2 sigma hold what was seen.
    std::vector<std::string> verdicts;
    for (const json& each : eclipse->at("verdicts")) verdicts.push_back(each.get<std::string>());
    const auto holds = [&](const std::string& name) {
      return std::find(verdicts.begin(), verdicts.end(), name) != verdicts.end();
    };
    if (record.seen == Seen::Whole) {
      EXPECT_TRUE(holds("whole")) << *eclipse;
    } else if (record.seen == Seen::Some) {
      EXPECT_TRUE(holds("whole") || holds("part")) << *eclipse;
    } else {
      EXPECT_TRUE(holds("part")) << *eclipse;
    }
    if (record.withinDeltaTUncertainty) {
      // Just below the horizon at its first contact with the umbra with the
      // model's Delta T: a few minutes of it, well within 2 sigma, decide.
      EXPECT_EQ(verdict, "none") << *eclipse;
      EXPECT_LT(std::fabs(eclipse->at("u1").at("altitude").get<double>()), 3.0) << *eclipse;
      continue;
    }
    EXPECT_NE(verdict, "none") << *eclipse;
    if (const char* how = sightingName(record.seen)) {
      EXPECT_EQ(verdict, record.seen == Seen::Whole ? "whole" : "part");
      // The search by what was seen finds it.
      EXPECT_TRUE(eclipseOf(eclipsesSeen(record, how), record.date).has_value()) << how;
    }
  }
}

}  // namespace
}  // namespace umbrarium::clitest
