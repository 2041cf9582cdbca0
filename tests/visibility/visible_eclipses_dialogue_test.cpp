// Option 2 driven through a scripted keyboard: the place menu and its two
// states, another place, the questions, the list with its header, "No cases",
// and the list file byte for byte.
#include <gtest/gtest.h>

#include "canon/delta_t.h"
#include "console/console.h"
#include "lists/list_test_support.h"
#include "visibility/places.h"
#include "visibility/visible_eclipses.h"

namespace umbrarium::visibility {
namespace {

using sky::observerTerms;
using sky::ObserverTerms;
using testing::cp437;
using testing::ScriptedConsole;
using testing::WorkFolder;

// The prompt with the typed answer appended is how each choice appears in the transcript.
const std::string kPrompt = "   YOUR CHOICE  (0 to Exit) = ?";
// Shown only after a list in the same visit; the tests count it by its full row, including the 28
// leading spaces.
const std::string kLastPlaceLine = std::string(28, ' ') + "45 - LAST PLACE";
const std::string kPause = "      Press the 'Enter' key to Continue";
const std::string kHeads =
    cp437("     Date    ║  T1 │ h1║  T2 │ h2║  Tm │ hm║  T3 │ h3║  T4 │ h4║ Magn. │Saros");
const std::string kRule =
    cp437("-------------║-----│---║-----│---║-----│---║-----│---║-----│---║-------│-----");
// The file keeps this row with its trailing spaces, while the screen row is compared without them.
const std::string kEmptyCells =
    cp437("             ║     │   ║     │   ║     │   ║     │   ║     │   ║       │     ");

std::string title(const std::string& name) {
  return std::string(17, ' ') + "Lunar eclipses visible from " + name;
}

// Option 2 run in a folder holding the project's canon, with one place memory
// that can serve several visits.
struct OptionRun {
  WorkFolder folder;
  ScriptedConsole screen;
  PlaceMemory memory;
  // The option reads its canon from the work folder, so a copy of the project's canon must be
  // there before any visit.
  OptionRun() { folder.copyProjectCanon(); }
  // Queues the keys, then runs option 2 once; memory outlives the visit, so a second visit sees
  // the place chosen in the first.
  void visit(std::string_view keys) {
    screen.type(keys);
    listVisibleEclipses(*screen.console, memory);
  }
};

// The canon's list lines of a period for a place, as option 2 makes them.
std::vector<std::string> expectedLines(double firstYear, double lastYear, const Place& place) {
  std::vector<std::string> lines;
  for (const std::string& text : testing::canonLinesOfYears(firstYear, lastYear)) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(text);
    const auto line =
        visibleEclipseLine(record, canon::deltaTSeconds(record.year, record.month), place);
    if (line) lines.push_back(*line);
  }
  return lines;
}

TEST(PlaceMenu, FirstVisitShowsFifteenLinesAndRefusesLastPlace) {
  OptionRun run;
  // 45 is refused because no list has been made yet, 46 and -1 are out of range, and 0 leaves.
  run.visit("45\n46\n-1\n0\n");
  const auto& transcript = run.screen.transcript();
  // Sixteen rows for the empty line and the menu, two blank rows, then three rows for each of the
  // three refused answers.
  ASSERT_GE(transcript.size(), 16u + 2 + 3 * 3);
  EXPECT_EQ(transcript[0], "");
  for (std::size_t i = 0; i < 15; ++i) {
    std::string line(placeMenuLines[i]);
    EXPECT_EQ(transcript[1 + i], line);
  }
  EXPECT_EQ(transcript[16], "");
  EXPECT_EQ(transcript[17], "");
  EXPECT_EQ(transcript[18], kPrompt + " 45");
  // Each refusal adds three rows, so the prompts fall on rows 18, 21, 24 and 27.
  EXPECT_EQ(transcript[19], "");  // refused: two empty lines and the prompt, no menu
  EXPECT_EQ(transcript[20], "");
  EXPECT_EQ(transcript[21], kPrompt + " 46");
  EXPECT_EQ(transcript[24], kPrompt + " -1");
  EXPECT_EQ(transcript[27], kPrompt + " 0");
  EXPECT_EQ(transcript.size(), 28u);
  // One bell for each refused answer, and the menu is never redrawn or the screen cleared.
  EXPECT_EQ(run.screen.terminal->bellCount(), 3);
  EXPECT_EQ(run.screen.countRows(kLastPlaceLine), 0);
  EXPECT_EQ(run.screen.terminal->clearCount(), 0);
}

TEST(PlaceMenu, LastPlaceOfferedAfterAListAndNotOnTheNextVisit) {
  OptionRun run;
  // Athens, a list, then 45 for Athens again, then leave.
  run.visit("1\n2007\n2007\nA\nN\n\n45\n2008\n2008\nA\nN\n\n0\n");
  EXPECT_EQ(run.screen.countRows(title("ATHENS")), 2);
  EXPECT_EQ(run.screen.countRows(kLastPlaceLine), 2);  // after each list
  EXPECT_EQ(run.screen.terminal->bellCount(), 0);
  EXPECT_EQ(run.memory.lastPlace.name, "ATHENS");
  // The last-place line follows the fifteenth menu line (index 14).
  const int lastPlaceRow = run.screen.findRow(kLastPlaceLine);
  EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(lastPlaceRow - 1)],
            std::string(placeMenuLines[14]));
  // After the list: pause, two empty lines, then the menu.
  const int pause = run.screen.findRow(kPause);
  EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(pause + 1)], "");
  EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(pause + 2)], "");
  EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(pause + 3)],
            std::string(placeMenuLines[0]));

  // A new visit from the main menu does not offer the last place.
  ScriptedConsole again;
  again.type("45\n0\n");
  // The memory still holds Athens, yet a fresh visit refuses 45 with a bell, because the offer
  // lasts only within the visit that made a list.
  listVisibleEclipses(*again.console, run.memory);
  EXPECT_EQ(again.terminal->bellCount(), 1);
  EXPECT_EQ(again.countRows(kLastPlaceLine), 0);
}

TEST(PlaceMenu, OtherPlaceWithoutANameAndItsReuseAsLastPlace) {
  OptionRun run;
  run.visit(
      "44\n\n-151.21\n-33.87\n2007\n2007\nA\nY\nfirst\n\n45\n2007\n2007\nA\nY\nsecond\n\n0\n");
  const std::vector<std::string> questions = {
      "", "  Name of place = ?",
      "", "  Longitude (degrees) (POSITIVE if WEST from Greenwich!) = ? -151.21",
      "", "  Latitude (degrees) = ? -33.87",
  };
  const int at = run.screen.findRow(kPrompt + " 44");
  ASSERT_GE(at, 0);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(at) + 1 + i], questions[i]);
  }
  // An empty name is stored as "-----", and that text becomes the title.
  EXPECT_EQ(run.memory.lastPlace.name, "-----");
  EXPECT_EQ(run.memory.lastPlace.longitude, -151.21);
  EXPECT_EQ(run.memory.lastPlace.latitude, -33.87);
  // The typed place is Sydney's: the same lines as place 37, under its own title.
  const std::string first = run.folder.readFile("first.TXT");
  // The file starts with the title line ending in CRLF.
  EXPECT_EQ(first.substr(0, title("-----").size() + 2), title("-----") + "\r\n");
  // The same place and years give identical files, so reusing the last place keeps the typed
  // coordinates exactly.
  EXPECT_EQ(run.folder.readFile("second.TXT"), first);
  // Place 37 has the typed coordinates, so its first list line must appear in the file.
  const std::vector<std::string> lines = expectedLines(2007, 2007, builtInPlace(37));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(first.find(lines.front() + "\r\n"), std::string::npos);
}

TEST(VisibleList, Place43TitleHeaderOnceAndTheSameBytesInTheFile) {
  OptionRun run;
  // Place 43 for 2003 to 2004, umbral eclipses only, written to wash.TXT.
  run.visit("43\n2003\n2004\nu\ny\nwash\n\n0\n");
  const std::vector<std::string> questions = {
      "",
      "  First year = ? 2003",
      "  Last year = ? 2004",
      "",
      "  Only umbral eclipses (U) or all eclipses (A) ? u",
      "",
      "  Print results to file (Y/N) ? y",
      "  Name of file (without extension) = ? wash",
  };
  const int at = run.screen.findRow(kPrompt + " 43");
  ASSERT_GE(at, 0);
  EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(at) + 1],
            "");  // the cleared screen's empty line
  for (std::size_t i = 0; i < questions.size(); ++i) {
    EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(at) + 2 + i], questions[i]);
  }
  std::vector<std::string> lines = expectedLines(2003, 2004, builtInPlace(43));
  ASSERT_EQ(lines.size(),
            3u);  // 2003 May 16, 2003 Nov 9, 2004 Oct 28 (2004 May 4 below the horizon)
  // In the file the blank row after the subtitle is a single space, and every row ends in CRLF.
  std::string file = title("WASHINGTON (DC)") + "\r\n" + std::string(19, ' ') +
                     "Instants are in Universal Time\r\n \r\n" + kHeads + "\r\n" + kRule + "\r\n" +
                     kEmptyCells + "\r\n";
  for (const auto& line : lines) file += line + "\r\n";
  EXPECT_EQ(run.folder.readFile("wash.TXT"), file);

  const int top = run.screen.findRow(title("WASHINGTON (DC)"));
  ASSERT_GE(top, 0);
  std::vector<std::string> expected = {
      title("WASHINGTON (DC)"),
      std::string(19, ' ') + "Instants are in Universal Time",
      "",
      kHeads,
      kRule,
      kEmptyCells.substr(0, kEmptyCells.find_last_not_of(' ') + 1)};
  for (const auto& line : lines) expected.push_back(line);
  expected.insert(expected.end(), {"", kPause, "", ""});
  const auto& transcript = run.screen.transcript();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(transcript[static_cast<std::size_t>(top) + i], expected[i]) << "row " << i;
  }
  EXPECT_EQ(run.screen.countRows(kHeads), 1);
}

TEST(VisibleList, QuestionsRefuseYearsOutsideTheCanon) {
  OptionRun run;
  // -2000 and 4001 are refused as the first year and 2000 is accepted; 4001 and 1999 are refused
  // as the last year and 2000 is accepted, giving four bells.
  run.visit("19\n-2000\n4001\n2000\n4001\n1999\n2000\nA\nN\n\n0\n");
  const std::string zone = std::string(14, ' ');
  EXPECT_EQ(run.screen.countRows(zone + "Not before the year -1999, please !"), 1);
  EXPECT_EQ(run.screen.countRows(zone + "Not after the year 4000, please !"), 2);
  EXPECT_EQ(run.screen.countRows(zone + "Final year may not precede the first year !"), 1);
  EXPECT_EQ(run.screen.terminal->bellCount(), 4);
  EXPECT_EQ(run.screen.countRows(title("LONDON")), 1);
}

TEST(VisibleList, NoVisibleEclipseShowsNoCasesAndAnEmptyFile) {
  OptionRun run;
  // A period between two eclipses.
  run.visit("27\n2010.25\n2010.75\nA\nY\nnone\n\n0\n");
  // A file that is asked for is created even when it stays empty.
  EXPECT_EQ(run.folder.readFile("none.TXT"), "");
  EXPECT_TRUE(run.folder.exists("none.TXT"));
  const int noCases = run.screen.findRow(std::string(28, ' ') + "No cases");
  ASSERT_GE(noCases, 0);
  EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(noCases + 1)], "");
  EXPECT_EQ(run.screen.transcript()[static_cast<std::size_t>(noCases + 2)], kPause);
  EXPECT_EQ(run.screen.countRows(kHeads), 0);
}

TEST(VisibleList, NoCasesIsLightRedAtColumn29) {
  OptionRun run;
  // With no key left for the pause, the option throws InputEnded and the screen keeps its last
  // state for inspection.
  run.screen.type("27\n2010.25\n2010.75\nA\nN\n");  // the input ends at the pause
  EXPECT_THROW(listVisibleEclipses(*run.screen.console, run.memory), console::InputEnded);
  const int row = run.screen.screenRowOf(std::string(28, ' ') + "No cases");
  ASSERT_GT(row, 0);
  // Columns count from 1: 28 spaces put the first letter of "No cases" at column 29, and the pause
  // row's six spaces put its first letter at column 7.
  EXPECT_EQ(run.screen.console->screen().at(row, 29).color, 12);
  EXPECT_EQ(run.screen.console->screen().at(row + 2, 7).color, 12);
}

// The golden list: 2001 to 2010 from Washington, checked row by row against
// the Swiss Ephemeris by the peer tests.
TEST(VisibleGolden, List2001To2010FromWashington) {
  OptionRun run;
  run.visit("43\n2001\n2010\nA\nY\nGOLDEN\n\n0\n");
  // The committed golden file must match the produced file byte for byte, so any change to a cell,
  // a header or a line ending fails here.
  const std::string golden =
      testing::readBytes(std::filesystem::path(UMBRARIUM_SOURCE_DIR) /
                         "tests/visibility/golden/VISIBLE-2001-2010-WASHINGTON.TXT");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(run.folder.readFile("GOLDEN.TXT"), golden);
}

}  // namespace
}  // namespace umbrarium::visibility
