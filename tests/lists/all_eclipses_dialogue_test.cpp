// Option 1 driven through a scripted keyboard: the questions and their
// refusals, the header, "No cases", the pause, and the list file byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "console/console.h"
#include "lists/list_all_eclipses.h"
#include "lists/list_test_support.h"

namespace umbrarium::lists {
namespace {

using testing::cp437;
using testing::ScriptedConsole;
using testing::WorkFolder;

const std::string kZone1 = std::string(14, ' ');  // a message from column 15
const std::string kPause = "      Press the 'Enter' key to Continue";
const std::string kHeads =
    cp437("    Date     │   T1       T2       Tm       T3       T4  │  Magn.    Saros");
const std::string kRule =
    std::string(13, '_') + "\xB3" + std::string(43, '_') + "\xB3" + std::string(19, '_');
const std::string kEmptyCells =
    std::string(13, ' ') + "\xB3" + std::string(43, ' ') + "\xB3" + std::string(19, ' ');

// Runs option 1 with the given keys in a folder holding the project's canon.
struct OptionRun {
  WorkFolder folder;
  ScriptedConsole screen;
  explicit OptionRun(std::string_view keys) {
    folder.copyProjectCanon();
    screen.type(keys);
    listAllEclipses(*screen.console);
  }
};

// The canon's list lines of a period, as option 1 makes them.
std::vector<std::string> expectedLines(double firstYear, double lastYear, bool universal,
                                       bool umbralOnly = false) {
  std::vector<std::string> lines;
  for (const std::string& text : testing::canonLinesOfYears(firstYear, lastYear)) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(text);
    if (umbralOnly && record.kind > 2) continue;
    const double deltaT = universal ? canon::deltaTSeconds(record.year, record.month) : 0.0;
    lines.push_back(allEclipsesLine(record, deltaT));
  }
  return lines;
}

TEST(AllEclipsesQuestions, RefusalsBeepAndAskAgainWithTheirMessages) {
  OptionRun run("-2000\n4001\n2007\n4001\n2006\n2007\nUT\nx\nu\na\nn\n\n");
  const std::vector<std::string> expected = {
      "",
      "  First year = ? -2000",
      "",
      kZone1 + "Not before the year -1999, please !",
      "",
      "  First year = ? 4001",
      "",
      kZone1 + "Not after the year 4000, please !",
      "",
      "  First year = ? 2007",
      "  Last year = ? 4001",
      "",
      kZone1 + "Not after the year 4000, please !",
      "  Last year = ? 2006",
      "",
      kZone1 + "Final year may not precede the first year !",
      "  Last year = ? 2007",
      "",
      "  Instants in UT (U) or in Dynamical Time (D) ? UT",
      kZone1 + "Error !",
      "",
      "  Instants in UT (U) or in Dynamical Time (D) ? x",
      kZone1 + "Error !",
      "",
      "  Instants in UT (U) or in Dynamical Time (D) ? u",
      "",
      "  Only umbral eclipses (U) or all eclipses (A) ? a",
      "",
      "  Print results to file (Y/N) ? n",
  };
  const auto& transcript = run.screen.transcript();
  ASSERT_GE(transcript.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(transcript[i], expected[i]) << "row " << i;
  }
  EXPECT_EQ(run.screen.terminal->bellCount(), 6);
  // Two clears: at the start and before the list.
  EXPECT_EQ(run.screen.terminal->clearCount(), 2);
  EXPECT_EQ(run.screen.console->color(), 7);
}

TEST(AllEclipsesQuestions, MessagesAreLightRedFromColumn15) {
  // The list clears the questions away, so stop the option (end of input)
  // right after a refusal and look at the screen.
  ScriptedConsole screen;
  WorkFolder folder;
  folder.copyProjectCanon();
  screen.type("2000\n1999\n");  // refused, then the input ends
  EXPECT_THROW(listAllEclipses(*screen.console), console::InputEnded);
  const int row = screen.screenRowOf(kZone1 + "Final year may not precede the first year !");
  ASSERT_GT(row, 0);
  EXPECT_EQ(screen.console->screen().at(row, 15).color, 12);
  EXPECT_EQ(screen.console->screen().at(row, 15).character, 'F');
  EXPECT_EQ(screen.console->screen().at(row + 1, 3).color, 7);  // "  Last year" again in 7
}

TEST(AllEclipsesList, UniversalTimeListWithHeaderOnceAndTheSameBytesInTheFile) {
  OptionRun run("2007\n2008\nU\nA\nY\nlist\n\n");
  const std::vector<std::string> lines = expectedLines(2007, 2008, true);
  ASSERT_EQ(lines.size(), 4u);  // 2007 Mar 3, Aug 28; 2008 Feb 21, Aug 16

  std::string file = std::string(19, ' ') + "Instants are in Universal Time\r\n \r\n" + kHeads +
                     "\r\n" + kRule + "\r\n" + kEmptyCells + "\r\n";
  for (const auto& line : lines) file += line + "\r\n";
  EXPECT_EQ(run.folder.readFile("list.TXT"), file);

  // The screen shows the same rows, with an empty row for the file's blank one.
  const int top = run.screen.findRow(std::string(19, ' ') + "Instants are in Universal Time");
  ASSERT_GE(top, 0);
  const auto& transcript = run.screen.transcript();
  std::vector<std::string> shown(transcript.begin() + top, transcript.end());
  std::vector<std::string> expected = {
      std::string(19, ' ') + "Instants are in Universal Time", "", kHeads, kRule,
      std::string(13, ' ') + "\xB3" + std::string(43, ' ') + "\xB3"};
  for (const auto& line : lines) expected.push_back(line);
  expected.push_back("");
  expected.push_back(kPause);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(run.screen.countRows(kHeads), 1);
  EXPECT_EQ(run.screen.terminal->bellCount(), 0);
}

TEST(AllEclipsesList, DynamicalTimeLowerCaseAnswersAndUmbralFilter) {
  OptionRun run("2001\n2001\nd\nu\ny\nTd\n\n");
  const std::vector<std::string> lines = expectedLines(2001, 2001, false, true);
  ASSERT_EQ(lines.size(), 2u);  // 2001 Jan 9 total, Jul 5 partial; Dec 30 penumbral left out
  const std::string file = run.folder.readFile("Td.TXT");
  const std::string header = std::string(19, ' ') + "Instants are in Dynamical Time\r\n \r\n" +
                             kHeads + "\r\n" + kRule + "\r\n" + kEmptyCells + "\r\n";
  EXPECT_EQ(file, header + lines[0] + "\r\n" + lines[1] + "\r\n");
  EXPECT_EQ(lines[0].substr(0, 12), " 2001 Jan  9");
  EXPECT_EQ(lines[1].substr(0, 12), " 2001 Jul  5");
}

TEST(AllEclipsesList, FractionalFirstYearStartsWithTheNextYear) {
  OptionRun run("1999.5\n2000\nU\nA\nN\n\n");
  const int top = run.screen.findRow(kEmptyCells.substr(0, 58));
  ASSERT_GE(top, 0);
  const auto& transcript = run.screen.transcript();
  EXPECT_EQ(transcript[static_cast<std::size_t>(top + 1)].substr(0, 12), " 2000 Jan 21");
  EXPECT_EQ(transcript[static_cast<std::size_t>(top + 2)].substr(0, 12), " 2000 Jul 16");
  EXPECT_EQ(transcript[static_cast<std::size_t>(top + 3)], "");
  EXPECT_FALSE(run.folder.exists("N.TXT"));
}

TEST(AllEclipsesList, EmptyPeriodShowsNoCasesAndLeavesTheListFileEmpty) {
  OptionRun run("2010.25\n2010.75\nU\nA\nY\nempty\n\n");
  EXPECT_TRUE(run.folder.exists("empty.TXT"));
  EXPECT_EQ(run.folder.readFile("empty.TXT"), "");
  const int noCases = run.screen.screenRowOf(std::string(28, ' ') + "No cases");
  ASSERT_GT(noCases, 0);
  EXPECT_EQ(run.screen.console->screen().at(noCases, 29).color, 12);
  EXPECT_EQ(run.screen.console->screen().at(noCases - 1, 1).character, ' ');
  EXPECT_EQ(run.screen.screenRowOf(kPause), noCases + 2);
  EXPECT_EQ(run.screen.console->screen().at(noCases + 2, 7).color, 12);
  EXPECT_EQ(run.screen.countRows(kHeads), 0);
  EXPECT_EQ(run.screen.console->color(), 7);
}

TEST(AllEclipsesList, LastYear4000EndsAtTheEndOfTheFile) {
  OptionRun run("3999.5\n4000\nD\nA\nY\nlast\n\n");
  const std::string file = run.folder.readFile("last.TXT");
  const std::vector<std::string> lines = expectedLines(4000, 4000, false);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(file.substr(file.size() - lines.back().size() - 2), lines.back() + "\r\n");
}

// A canon field holding control codes (ESC c resets a terminal, BEL rings
// it) is a blank in the list file. (The program checks the canon whole
// before the option reads it and refuses such a file: app/end_to_end_test.)
TEST(AllEclipsesList, ControlCodesOfTheCanonBecomeBlanksInTheListFile) {
  WorkFolder folder;
  std::string lines = testing::readBytes(testing::projectCanonPath());
  const std::size_t august = lines.find(" 2007  8 28  1  2.453  1.4759 128");
  ASSERT_NE(august, std::string::npos);
  lines.replace(august + 22, 7, "\033c\a1.47");  // the umbral magnitude's 7 columns
  ASSERT_TRUE(testing::writeBytes(folder.path() / "TENEBRA.TXT", lines));
  ScriptedConsole screen;
  screen.type("2007\n2007\nU\nA\nY\nL\n\n");
  listAllEclipses(*screen.console);
  const std::string list = folder.readFile("L.TXT");
  const std::size_t row = list.find(" 2007 Aug 28 ");
  ASSERT_NE(row, std::string::npos) << list;
  const std::string listed = list.substr(row, list.find("\r\n", row) - row);
  EXPECT_NE(listed.find(" c 1.47"), std::string::npos) << listed;
  for (const char code : list) {
    const auto byte = static_cast<unsigned char>(code);
    if (byte != '\r' && byte != '\n') {
      EXPECT_FALSE(byte < 32 || byte == 127) << int{byte};
    }
  }
}

// A made-up canon of two eclipses with a stray empty line between them and
// one at the end: the empty lines hold no eclipse and are passed over.
TEST(AllEclipsesList, EmptyLinesOfTheCanonFileAreNotEclipses) {
  WorkFolder folder;
  testing::StraightPassage later;
  later.year = 2011;
  folder.writeCanon(
      {testing::canonLine(testing::StraightPassage{}), "", testing::canonLine(later), ""});
  ScriptedConsole screen;
  screen.type("-1999\n4000\nD\nA\nY\nfew\n\n");
  listAllEclipses(*screen.console);
  const std::string file = folder.readFile("few.TXT");
  EXPECT_NE(file.find(cp437(" 2010 Jan  5 │ 18:27")), std::string::npos);
  EXPECT_NE(file.find(cp437(" 2011 Jan  5 │ 18:27")), std::string::npos);
  EXPECT_EQ(file.find("    0 "), std::string::npos);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5 + 2);
}

TEST(AllEclipsesFiles, ListFileNameWithAPathSeparatorStopsTheProgram) {
  WorkFolder folder;
  folder.copyProjectCanon();
  ScriptedConsole screen;
  screen.type("2007\n2007\nU\nA\nY\nsub/list\n\n");
  try {
    listAllEclipses(*screen.console);
    FAIL() << "no stop on a list file that cannot be created";
  } catch (const console::FatalFileError& error) {
    std::printf("reason: %s\n", error.what());
    EXPECT_NE(std::string(error.what()).find("sub/list.TXT"), std::string::npos);
  }
}

// The list file's name: an empty one would make the hidden file ".TXT" and
// is asked again; a name is written in UTF-8 as typed, so that names outside
// code page 437 (shown '?' on the screen) do not all become "??.TXT".
TEST(AllEclipsesFiles, AnEmptyNameIsAskedAgainAndANameIsKeptAsTyped) {
  const std::string question = "  Name of file (without extension) = ?";
  const struct {
    bool interactive;
    std::string typed;  // UTF-8, one answer a line
    std::string file;
    std::vector<std::string> rows;  // from the question on
  } cases[] = {
      {true, "\nLIST\n", "LIST.TXT", {question, "Redo from start", "? LIST"}},
      {false,
       "   \n\"\"\nLIST\n",
       "LIST.TXT",
       {question, "Redo from start", "? \"\"", "Redo from start", "? LIST"}},
      {true, "\xE6\x97\xA5\xE6\x9C\xAC\n", "\xE6\x97\xA5\xE6\x9C\xAC.TXT", {question + " ??"}},
      {false, "\xE4\xB8\xAD\xE5\x9B\xBD\n", "\xE4\xB8\xAD\xE5\x9B\xBD.TXT", {question + " ??"}},
      {true, "caf\xC3\xA9\n", "caf\xC3\xA9.TXT", {question + " caf\x82"}},
  };
  for (const auto& c : cases) {
    WorkFolder folder;
    folder.copyProjectCanon();
    ScriptedConsole screen(c.interactive);
    screen.type("2007\n2007\nU\nA\nY\n");
    for (std::size_t start = 0; start < c.typed.size();) {
      const std::size_t end = c.typed.find('\n', start);
      screen.terminal->typeUtf8(c.typed.substr(start, end - start));
      screen.type("\n");
      start = end + 1;
    }
    screen.type("\n");
    listAllEclipses(*screen.console);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::vector<std::string> expectedNames = {"TENEBRA.TXT", c.file};
    std::sort(names.begin(), names.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames) << c.typed;
    EXPECT_NE(folder.readFile(c.file).find(cp437(" 2007 Mar  3 │")), std::string::npos) << c.file;
    const int first = screen.findRow(c.rows.front());
    ASSERT_GE(first, 0) << c.typed;
    const std::vector<std::string>& rows = screen.transcript();
    ASSERT_LE(static_cast<std::size_t>(first) + c.rows.size(), rows.size()) << c.typed;
    EXPECT_EQ(
        std::vector<std::string>(rows.begin() + first,
                                 rows.begin() + first + static_cast<std::ptrdiff_t>(c.rows.size())),
        c.rows)
        << c.typed;
  }
}

TEST(AllEclipsesFiles, MissingCanonFileStopsWithFileNotFound) {
  WorkFolder folder;  // no canon file here
  ScriptedConsole screen;
  screen.type("2007\n2007\nU\nA\nN\n\n");
  try {
    listAllEclipses(*screen.console);
    FAIL() << "no stop on a missing canon file";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "File not found");
  }
}

// The golden list: all eclipses of 2001 to 2010 in Universal Time, checked
// row by row against the Swiss Ephemeris by the peer tests.
TEST(AllEclipsesGolden, List2001To2010InUniversalTime) {
  OptionRun run("2001\n2010\nU\nA\nY\nGOLDEN\n\n");
  const std::string golden = testing::readBytes(std::filesystem::path(UMBRARIUM_SOURCE_DIR) /
                                                "tests/lists/golden/ALL-2001-2010-UT.TXT");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(run.folder.readFile("GOLDEN.TXT"), golden);
}

}  // namespace
}  // namespace umbrarium::lists
