#include "saros/saros_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "canon/canon_file.h"
#include "numbers/number_text.h"
#include "saros/saros_test_support.h"
#include "support/program_run.h"

namespace umbrarium::saros {
namespace {

using sarostest::canonLine;
using sarostest::RecordingConsole;
using sarostest::rowOf;
using sarostest::rowStartingWith;
using sarostest::WorkFolder;

const std::string kBar = "\xB3";
const std::string kDoubleBar = "\xBA";
const std::string kSeriesQuestion =
    "      No. of the Saros series  (-20 to +217) (999 to Stop) = ? ";
const char* const kMonths[] = {"Ja", "Fe", "Mr", "Ap", "My", "Jn",
                               "Jl", "Au", "Se", "Oc", "No", "De"};

// Member k (from 0) of a fixture series: a year 18 years after the last,
// month and day that change from member to member, and a magnitude text
// that tells the members apart. Every member is partial but the seventh,
// which is penumbral.
struct FixtureMember {
  int year, month, day, kind;
  std::string penumbral, umbral;
};

FixtureMember fixtureMember(int base, int k) {
  FixtureMember m{base + 18 * k, k % 12 + 1, k % 28 + 1, k == 6 ? 3 : 2, "", ""};
  char text[16];
  std::snprintf(text, sizeof text, "%5.3f", k == 6 ? 1.234 : 1.5 + 0.001 * k);
  m.penumbral = text;
  std::snprintf(text, sizeof text, "%7.4f", k == 6 ? -0.0312 : 0.1 + 0.01 * k);
  m.umbral = text;
  return m;
}

// The fixture canon: series 30 with 11 members, 40 with 12, 50 with 13, 60
// with 90 (more than the 86 of the largest real series), and a few members
// of the series at both ends of the numbering, in order of year.
struct FixtureSeries {
  int saros, base, count;
};
const FixtureSeries kFixtureSeries[] = {
    {30, 1001, 11}, {40, 1002, 12}, {50, 1000, 13}, {60, 1003, 90},
    {-20, 1004, 2}, {217, 1005, 1}, {172, 1006, 3}, {24, 1007, 1},
};

std::vector<std::string> fixtureCanon() {
  std::multimap<int, std::string> byYear;
  for (const FixtureSeries& s : kFixtureSeries) {
    for (int k = 0; k < s.count; ++k) {
      const FixtureMember m = fixtureMember(s.base, k);
      byYear.emplace(m.year, canonLine(m.year, m.month, m.day, m.kind, m.penumbral.c_str(),
                                       m.umbral.c_str(), s.saros));
    }
  }
  std::vector<std::string> lines;
  for (const auto& [year, line] : byYear) lines.push_back(line);
  return lines;
}

// The text a fixture member shows in a one-column row and in a cell of the
// four-column rows, written out independently of the picture templates.
std::string magnitudeOf(const FixtureMember& m) {
  return m.kind <= 2 ? m.umbral : "(" + m.penumbral + ")";
}
std::string oneColumnRow(const FixtureMember& m) {
  char text[80];
  std::snprintf(text, sizeof text, "%16s%5d %s %2d     %s", "", m.year, kMonths[m.month - 1], m.day,
                magnitudeOf(m).c_str());
  return text;
}
std::string cell(const FixtureMember& m) {
  char text[80];
  std::snprintf(text, sizeof text, "%5d %s %2d", m.year, kMonths[m.month - 1], m.day);
  return text + kBar + magnitudeOf(m) + kDoubleBar;
}
// A four-column row of the given members (numbered from 1).
std::string fourColumnRow(int base, const std::vector<int>& members) {
  std::string row;
  for (int member : members) row += cell(fixtureMember(base, member - 1));
  if (members.size() == 4) row.pop_back();  // the fourth member has no closing bar
  return row;
}

std::vector<SarosMember> numberedMembers(int count) {
  std::vector<SarosMember> members;
  for (int i = 1; i <= count; ++i) members.push_back({1000.0 + i, 1, 1, " 0.5000"});
  return members;
}

// The member numbers in a four-column row: member i has the year 1000 + i.
std::vector<int> membersOfRow(const std::string& row) {
  std::vector<int> members;
  for (std::size_t start = 0; start + 5 <= row.size(); start += 20) {
    members.push_back(std::stoi(row.substr(start, 5)) - 1000);
  }
  return members;
}

TEST(SarosMember, DateKindAndMagnitudeFromTheLine) {
  const SarosMember umbral = sarosMemberOfLine(canonLine(2007, 8, 28, 1, "2.453", " 1.4759", 128));
  EXPECT_EQ(umbral.year, 2007);
  EXPECT_EQ(umbral.month, 8);
  EXPECT_EQ(umbral.day, 28);
  EXPECT_EQ(umbral.magnitudeText, " 1.4759");
  for (int kind : {3, 4}) {
    const SarosMember penumbral =
        sarosMemberOfLine(canonLine(-1999, 6, 26, kind, "0.878", "-0.1928", 17));
    EXPECT_EQ(penumbral.year, -1999);
    EXPECT_EQ(penumbral.magnitudeText, "(0.878)") << kind;
    EXPECT_EQ(penumbral.magnitudeText.size(), 7u);
  }
  EXPECT_EQ(canonLineSaros(canonLine(2007, 8, 28, 1, "2.453", " 1.4759", 128)), 128);
  EXPECT_EQ(canonLineSaros(canonLine(-1999, 6, 26, 4, "0.878", "-0.1928", -20)), -20);
}

TEST(SarosMember, TwoLetterMonths) {
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(sarosMonthText(m), kMonths[m - 1]) << m;
  // A damaged line's month gives blanks, never text from outside the table.
  EXPECT_EQ(sarosMonthText(0), "  ");
  EXPECT_EQ(sarosMonthText(13), "  ");
}

TEST(SarosHeading, NotesAndCentring) {
  struct Case {
    int series, count;
    const char* heading;
    int column;
  };
  const Case cases[] = {
      {128, 71, "Saros No. 128    (71 eclipses)", 25},
      {20, 0, "Saros No. 20    (0 eclipses)", 26},
      {171, 9, "Saros No. 171    (9 eclipses)", 26},
      {23, 86, "Saros No. 23    (86 eclipses)", 26},
      {172, 70, "Saros No. 172    (the series ends after the year 4000)", 13},
      {217, 1, "Saros No. 217    (the series ends after the year 4000)", 13},
      {19, 50, "Saros No. 19    (The series begins before the year -1999)", 12},
      {24, 50, "Saros No. 24    (The series begins before the year -1999)", 12},
      {25, 50, "Saros No. 25    (The series begins before the year -1999)", 12},
      {-20, 2, "Saros No. -20    (The series begins before the year -1999)", 11},
      {-1, 2, "Saros No. -1    (The series begins before the year -1999)", 12},
      {0, 2, "Saros No. 0    (The series begins before the year -1999)", 12},
  };
  for (const Case& c : cases) {
    const std::string heading = sarosHeading(c.series, c.count);
    EXPECT_EQ(heading, c.heading);
    EXPECT_EQ(sarosHeadingColumn(heading), c.column) << heading;
  }
  // A heading of 30 characters and one of 31 both start in column 25.
  EXPECT_EQ(sarosHeadingColumn(std::string(30, 'x')), 25);
  EXPECT_EQ(sarosHeadingColumn(std::string(31, 'x')), 25);
}

TEST(SarosLayout, MembersOfEachRow) {
  struct Case {
    int count;
    std::vector<std::vector<int>> rows;  // listed in full, or the first rows only
  };
  const Case cases[] = {
      {12, {{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}}},
      {13, {{1, 5, 9, 13}, {2, 6, 10}, {3, 7, 11}, {4, 8, 12}}},
      {14, {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11}, {4, 8, 12}}},
      {15, {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12}}},
      {16, {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}}},
  };
  for (const Case& c : cases) {
    const std::vector<SarosRow> rows = sarosListRows(numberedMembers(c.count));
    ASSERT_EQ(rows.size(), c.rows.size()) << c.count;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string text = numbers::formatUsing(rows[i].pictureTemplate, rows[i].values);
      EXPECT_EQ(membersOfRow(text), c.rows[i]) << c.count << " members, row " << i + 1;
      EXPECT_EQ(text.size(), c.rows[i].size() == 4 ? 79u : 60u);
      EXPECT_EQ(text.back() == '\xBA', c.rows[i].size() == 3) << text;
    }
  }

  // 73 members: 19 rows; rows 1-16 of four, rows 17-19 of three.
  const std::vector<SarosRow> rows73 = sarosListRows(numberedMembers(73));
  ASSERT_EQ(rows73.size(), 19u);
  for (int i = 1; i <= 19; ++i) {
    const std::string text =
        numbers::formatUsing(rows73[i - 1].pictureTemplate, rows73[i - 1].values);
    std::vector<int> expected{i, i + 19, i + 38};
    if (i <= 16) expected.push_back(i + 57);
    EXPECT_EQ(membersOfRow(text), expected) << "row " << i;
  }
}

TEST(SarosLayout, OneColumnUpToElevenMembersAndGrowthPastEightySix) {
  for (int count : {0, 1, 11}) {
    const std::vector<SarosRow> rows = sarosListRows(numberedMembers(count));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(count));
    for (const SarosRow& row : rows) {
      EXPECT_EQ(numbers::formatUsing(row.pictureTemplate, row.values).size(), 39u);
    }
  }
  // 86 members give 22 rows; 90 are all listed (23 rows), none dropped.
  EXPECT_EQ(sarosListRows(numberedMembers(86)).size(), 22u);
  const std::vector<SarosRow> rows90 = sarosListRows(numberedMembers(90));
  ASSERT_EQ(rows90.size(), 23u);
  std::vector<int> seen;
  for (const SarosRow& row : rows90) {
    for (int m : membersOfRow(numbers::formatUsing(row.pictureTemplate, row.values))) {
      seen.push_back(m);
    }
  }
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), 90u);
  for (int i = 0; i < 90; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i + 1);
}

class SarosOption : public ::testing::Test {
 protected:
  void SetUp() override { folder_.writeCanon(fixtureCanon()); }
  WorkFolder folder_;
};

TEST_F(SarosOption, IntroductionAndQuestions) {
  RecordingConsole c;
  c.type("n\n999\n");
  listSarosSeries(*c.console);

  ASSERT_EQ(c.snapshots().size(), 2u);
  const console::ScreenModel& intro = c.snapshots()[0];
  EXPECT_EQ(rowOf(intro, 1), "");
  EXPECT_EQ(rowOf(intro, 2),
            "  The recurrence of lunar (and solar) eclipses is governed by the Saros");
  EXPECT_EQ(intro.rowText(15).substr(0, 73),
            "  the months:  Ja=January, Mr=March, My=May, Jn = June, Jl = July, etc.; ");
  // Three paragraphs of 10, 3 and 2 lines between empty rows, every line
  // beginning with two blanks, then two empty rows and the file question.
  for (int row = 1; row <= 20; ++row) {
    const std::string text = rowOf(intro, row);
    const bool paragraphRow =
        (row >= 2 && row <= 11) || (row >= 13 && row <= 15) || (row >= 17 && row <= 18);
    if (!paragraphRow) {
      EXPECT_EQ(text, "") << "row " << row;
      continue;
    }
    EXPECT_TRUE(text.starts_with("  ") && text[2] != ' ') << "row " << row << ": " << text;
    EXPECT_LE(text.size(), 79u) << "row " << row;
    EXPECT_EQ(intro.at(row, 3).color, 7) << "row " << row;
  }
  EXPECT_EQ(rowOf(intro, 21), "  Print results to file (Y/N) ?");

  // A lower-case n is no list file: the series question follows at once,
  // in light magenta.
  const console::ScreenModel& question = c.snapshots()[1];
  EXPECT_EQ(question.rowText(22).substr(0, kSeriesQuestion.size()), kSeriesQuestion);
  EXPECT_EQ(question.at(22, 7).color, 13);
  EXPECT_EQ(c.console->color(), 7);
  // No list file was created: the folder holds the canon file only.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SarosOption, SeriesBoundsAndMessages) {
  RecordingConsole c;
  c.type("N\n-21\n218\n-20\n217\n999\n");
  listSarosSeries(*c.console);
  ASSERT_EQ(c.snapshots().size(), 6u);

  // -21 and 218: an empty row, the message at column 15 in light red, then
  // the question again in light magenta; no bell.
  const struct {
    int snapshot;
    const char* message;
  } refusals[] = {{2, "Not smaller than -20, please !"}, {3, "Not greater than 217, please !"}};
  for (const auto& refusal : refusals) {
    const console::ScreenModel& screen = c.snapshots()[static_cast<std::size_t>(refusal.snapshot)];
    const int messageRow = console::kScrollRows - 1;
    EXPECT_EQ(rowOf(screen, messageRow), std::string(14, ' ') + refusal.message);
    EXPECT_EQ(screen.at(messageRow, 15).color, 12);
    EXPECT_EQ(rowOf(screen, messageRow - 1), "");
    EXPECT_EQ(screen.rowText(messageRow + 1).substr(0, kSeriesQuestion.size()), kSeriesQuestion);
    EXPECT_EQ(screen.at(messageRow + 1, 7).color, 13);
  }
  EXPECT_EQ(c.terminal->bellCount(), 0);

  // -20 and 217 are accepted and listed on a cleared screen.
  const console::ScreenModel& first = c.snapshots()[4];
  EXPECT_EQ(rowOf(first, 2),
            std::string(10, ' ') + "Saros No. -20    (The series begins before the year -1999)");
  EXPECT_EQ(rowOf(first, 3), oneColumnRow(fixtureMember(1004, 0)));
  EXPECT_EQ(rowOf(first, 4), oneColumnRow(fixtureMember(1004, 1)));
  EXPECT_EQ(rowOf(first, 5), "");
  EXPECT_EQ(first.rowText(6).substr(0, kSeriesQuestion.size()), kSeriesQuestion);

  const console::ScreenModel& last = c.snapshots()[5];
  EXPECT_EQ(rowOf(last, 2),
            std::string(12, ' ') + "Saros No. 217    (the series ends after the year 4000)");
  EXPECT_EQ(rowOf(last, 3), oneColumnRow(fixtureMember(1005, 0)));
  EXPECT_EQ(rowOf(last, 4), "");
  EXPECT_EQ(c.console->color(), 7);
}

TEST_F(SarosOption, OneColumnAndFourColumnLists) {
  RecordingConsole c;
  c.type("N\n30\n40\n50\n20\n999\n");
  listSarosSeries(*c.console);
  ASSERT_EQ(c.snapshots().size(), 6u);

  // 11 members: one column, heading in light green, an empty row after the list.
  const console::ScreenModel& s30 = c.snapshots()[2];
  EXPECT_EQ(rowOf(s30, 1), "");
  EXPECT_EQ(rowOf(s30, 2), std::string(25, ' ') + "Saros No. 30    (11 eclipses)");
  EXPECT_EQ(s30.at(2, 26).color, 10);
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(rowOf(s30, 3 + k), oneColumnRow(fixtureMember(1001, k))) << k;
    EXPECT_EQ(s30.at(3 + k, 20).color, 7);
  }
  EXPECT_EQ(rowOf(s30, 9), std::string(16, ' ') + " 1109 Jl  7     (1.234)");  // penumbral
  EXPECT_EQ(rowOf(s30, 14), "");
  EXPECT_EQ(s30.rowText(15).substr(0, kSeriesQuestion.size()), kSeriesQuestion);

  // 12 members: three rows of four, the question right below.
  const console::ScreenModel& s40 = c.snapshots()[3];
  EXPECT_EQ(rowOf(s40, 2), std::string(25, ' ') + "Saros No. 40    (12 eclipses)");
  EXPECT_EQ(rowOf(s40, 3), fourColumnRow(1002, {1, 4, 7, 10}));
  EXPECT_EQ(rowOf(s40, 4), fourColumnRow(1002, {2, 5, 8, 11}));
  EXPECT_EQ(rowOf(s40, 5), fourColumnRow(1002, {3, 6, 9, 12}));
  EXPECT_EQ(s40.rowText(6).substr(0, kSeriesQuestion.size()), kSeriesQuestion);

  // 13 members: one row of four and three rows of three ending with the bar.
  const console::ScreenModel& s50 = c.snapshots()[4];
  EXPECT_EQ(rowOf(s50, 3),
            " 1000 Ja  1\xB3 0.1000\xBA 1072 My  5\xB3 0.1400\xBA 1144 Se  9\xB3 0.1800\xBA"
            " 1216 Ja 13\xB3 0.2200");
  EXPECT_EQ(rowOf(s50, 4), fourColumnRow(1000, {2, 6, 10}));
  EXPECT_EQ(rowOf(s50, 5), fourColumnRow(1000, {3, 7, 11}));
  EXPECT_EQ(rowOf(s50, 6), fourColumnRow(1000, {4, 8, 12}));
  EXPECT_EQ(s50.rowText(6).substr(59, 1), kDoubleBar);
  EXPECT_EQ(s50.rowText(7).substr(0, kSeriesQuestion.size()), kSeriesQuestion);

  // A series without members in the file: the count 0 and no list.
  const console::ScreenModel& s20 = c.snapshots()[5];
  EXPECT_EQ(rowOf(s20, 2), std::string(25, ' ') + "Saros No. 20    (0 eclipses)");
  EXPECT_EQ(rowOf(s20, 3), "");
  EXPECT_EQ(s20.rowText(4).substr(0, kSeriesQuestion.size()), kSeriesQuestion);
}

TEST_F(SarosOption, SeriesLongerThanTheTableOfEightySix) {
  RecordingConsole c;
  c.type("N\n60\n999\n");
  listSarosSeries(*c.console);
  // 90 members in 23 rows: with the empty row and the heading the screen has
  // scrolled, and the last rows stand right above the question.
  const console::ScreenModel& screen = c.snapshots().back();
  EXPECT_EQ(rowOf(screen, 21), fourColumnRow(1003, {21, 44, 67, 90}));
  EXPECT_EQ(rowOf(screen, 22), fourColumnRow(1003, {22, 45, 68}));
  EXPECT_EQ(rowOf(screen, 23), fourColumnRow(1003, {23, 46, 69}));
  EXPECT_EQ(screen.rowText(24).substr(0, kSeriesQuestion.size()), kSeriesQuestion);
  const auto& transcript = c.transcript();
  EXPECT_NE(std::find(transcript.begin(), transcript.end(),
                      std::string(25, ' ') + "Saros No. 60    (90 eclipses)"),
            transcript.end());
}

TEST_F(SarosOption, ListFileHoldsEverySeriesAskedByteForByte) {
  RecordingConsole c;
  c.type("y\nSERIES\n30\n-21\n50\n999\n");
  listSarosSeries(*c.console);

  std::string expected = std::string(25, ' ') + "Saros No. 30    (11 eclipses)\r\n\r\n";
  for (int k = 0; k < 11; ++k) expected += oneColumnRow(fixtureMember(1001, k)) + "\r\n";
  expected += std::string(25, ' ') + "Saros No. 50    (13 eclipses)\r\n\r\n";
  expected += fourColumnRow(1000, {1, 5, 9, 13}) + "\r\n";
  expected += fourColumnRow(1000, {2, 6, 10}) + "\r\n";
  expected += fourColumnRow(1000, {3, 7, 11}) + "\r\n";
  expected += fourColumnRow(1000, {4, 8, 12}) + "\r\n";
  EXPECT_EQ(folder_.readFile("SERIES.TXT"), expected);

  // The name question follows the file question on the next row.
  const console::ScreenModel& name = c.snapshots()[1];
  EXPECT_EQ(rowOf(name, 21), "  Print results to file (Y/N) ? y");
  EXPECT_EQ(rowOf(name, 22), "  Name of file (without extension) = ?");
}

TEST_F(SarosOption, ListFileIsCompleteWhenTheInputEnds) {
  RecordingConsole c(false);  // answers from a pipe
  c.type("Y\nPIPED\n40\n");
  EXPECT_THROW(listSarosSeries(*c.console), console::InputEnded);
  const std::string file = folder_.readFile("PIPED.TXT");
  EXPECT_TRUE(file.starts_with(std::string(25, ' ') + "Saros No. 40    (12 eclipses)\r\n\r\n"));
  EXPECT_TRUE(file.ends_with(fourColumnRow(1002, {3, 6, 9, 12}) + "\r\n"));
}

// The built program with its answers piped in: option 4 with a list file,
// then the read-me pages, then the main menu again and the end.
TEST_F(SarosOption, WholeProgramPiped) {
  std::string keys = "4\nY\nPIPE\n40\n999\n5\n";
  for (int page = 0; page < 8; ++page) keys += "\n";
  keys += "0\n";
  testing::Command command = testing::theProgram();
  command.folder = folder_.path();
  command.input = keys;
  command.errorsIntoOutput = true;
  const testing::ProgramRun run = testing::run(command);
  ASSERT_EQ(run.status, 0);

  std::string expected = std::string(25, ' ') + "Saros No. 40    (12 eclipses)\r\n\r\n";
  expected += fourColumnRow(1002, {1, 4, 7, 10}) + "\r\n";
  expected += fourColumnRow(1002, {2, 5, 8, 11}) + "\r\n";
  expected += fourColumnRow(1002, {3, 6, 9, 12}) + "\r\n";
  EXPECT_EQ(folder_.readFile("PIPE.TXT"), expected);

  const std::string& screen = run.out;
  const std::size_t lastPrompt = screen.find("Press 'Enter' to return to main menu");
  ASSERT_NE(lastPrompt, std::string::npos) << screen;
  EXPECT_NE(screen.find("0 - Stop (exit program)", lastPrompt), std::string::npos);
  EXPECT_NE(screen.find("Saros No. 40    (12 eclipses)"), std::string::npos);
}

// A byte-order mark before the first line and blank lines at the end of
// the file add no member (a blank line would read as series 0, year 0).
TEST(SarosOptionFiles, ByteOrderMarkAndBlankLinesAddNoMember) {
  WorkFolder folder;
  std::vector<std::string> lines = fixtureCanon();
  const double firstSeries = canonLineSaros(lines.front());
  folder.writeCanon(lines);
  const std::vector<SarosMember> plain = findSarosMembers(static_cast<int>(firstSeries));
  lines.front().insert(0, "\xEF\xBB\xBF");
  lines.push_back("");
  lines.push_back("   ");
  folder.writeCanon(lines);
  EXPECT_TRUE(findSarosMembers(0).empty());
  const std::vector<SarosMember> marked = findSarosMembers(static_cast<int>(firstSeries));
  ASSERT_EQ(marked.size(), plain.size());
  EXPECT_EQ(marked.front().year, plain.front().year);
}

TEST(SarosOptionFiles, MissingCanonFileStopsTheOption) {
  WorkFolder folder;  // no canon file in it
  RecordingConsole c;
  c.type("N\n128\n999\n");
  EXPECT_THROW(listSarosSeries(*c.console), canon::CanonFileMissing);
}

// The project's canon: series 128 holds the total eclipse of 2007 Aug 28,
// and the largest series hold 86 members.
TEST(SarosRealCanon, Series128AndTheLargestSeries) {
  ASSERT_TRUE(std::filesystem::exists(sarostest::projectCanonPath()));
  WorkFolder folder;
  folder.copyProjectCanon();

  const std::vector<SarosMember> s128 = findSarosMembers(128);
  const auto eclipse2007 = std::find_if(s128.begin(), s128.end(), [](const SarosMember& m) {
    return m.year == 2007 && m.month == 8 && m.day == 28;
  });
  ASSERT_NE(eclipse2007, s128.end());
  EXPECT_EQ(eclipse2007->magnitudeText.size(), 7u);
  EXPECT_EQ(eclipse2007->magnitudeText.substr(0, 3), " 1.");  // total
  std::printf("series 128: %zu members, 2007 Aug 28 magnitude %s\n", s128.size(),
              eclipse2007->magnitudeText.c_str());

  // Counts of every series in one pass over the file.
  std::map<int, int> counts;
  {
    canon::CanonFile file;
    file.open();
    while (!file.atEnd()) ++counts[static_cast<int>(canonLineSaros(file.readLine()))];
  }
  int largest = 0;
  for (const auto& [series, count] : counts) largest = std::max(largest, count);
  std::printf("series in the canon: %zu (%d to %d), largest: %d members\n", counts.size(),
              counts.begin()->first, counts.rbegin()->first, largest);
  EXPECT_EQ(counts.begin()->first, kFirstSeries);
  EXPECT_EQ(counts.rbegin()->first, kLastSeries);
  EXPECT_EQ(largest, 86);

  // The option lists a largest series in 22 rows of the screen.
  const auto biggest = std::find_if(counts.begin(), counts.end(),
                                    [&](const auto& entry) { return entry.second == largest; });
  RecordingConsole c;
  c.type("N\n" + std::to_string(biggest->first) + "\n999\n");
  listSarosSeries(*c.console);
  const console::ScreenModel& screen = c.snapshots().back();
  // Empty row and heading, 22 rows and the question: the screen has
  // scrolled once, the heading now stands on row 1.
  EXPECT_EQ(rowOf(screen, 1), std::string(25, ' ') + "Saros No. " + std::to_string(biggest->first) +
                                  "    (86 eclipses)");
  EXPECT_EQ(rowStartingWith(screen, kSeriesQuestion), 24);
  int fourColumnRows = 0;
  for (int row = 1; row <= 23; ++row) fourColumnRows += rowOf(screen, row).size() >= 60 ? 1 : 0;
  EXPECT_EQ(fourColumnRows, 22);
}

}  // namespace
}  // namespace umbrarium::saros
