/*
 * Tests startProgram, the menu loop, by typing input into a scripted terminal and checking the
 * returned status, which options ran, the screen and the transcript of rows given out.
 * WatchingTerminal copies the screen each time the program waits for a key, so a test can inspect
 * the screen exactly as the user saw it at each prompt. The ProgramTest fixture replaces every
 * menu option with a recorder that logs its name in `calls` and writes "ran <name>", which later
 * checks search for. Tests that need fresh state build a new terminal and console before typing.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "canon/canon_file.h"
#include "console/console.h"
#include "console/scripted_terminal.h"

namespace umbrarium::app {
namespace {

using console::Console;
using console::ScreenModel;
using console::ScriptedTerminal;

// A scripted keyboard that also keeps the screen as it was each time the
// program waited for a key.
class WatchingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  // Only the pointer is kept here; the copy is made in readKey, so each snapshot shows every write
  // made up to the moment of waiting, not just up to this show call.
  void show(const ScreenModel& screen) override { screen_ = &screen; }
  console::Key readKey() override {
    // Reads made before any show record nothing.
    if (screen_ != nullptr) screensAtKeys.push_back(*screen_);
    return ScriptedTerminal::readKey();
  }
  std::vector<ScreenModel> screensAtKeys;

 private:
  const ScreenModel* screen_ = nullptr;
};

// Columns are 1-based, hence column - 1, and trailing blanks are dropped. For an all-blank row
// find_last_not_of gives npos, npos + 1 wraps to 0, and the whole text is erased, so a blank row
// compares equal to "".
std::string textAt(const ScreenModel& screen, int row, int column = 1) {
  std::string text = screen.rowText(row).substr(column - 1);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The first row that shows exactly `text`, or 0.
int rowOf(const ScreenModel& screen, const std::string& text) {
  // Rows are 1-based, matching textAt, so 0 can safely mean not found.
  for (int row = 1; row <= console::kRows; ++row) {
    if (textAt(screen, row) == text) return row;
  }
  return 0;
}

// Entry i is expected on screen row 9 + i, after 14 leading spaces.
const char* const kMenuLines[] = {
    "0 - Stop (exit program)",
    "1 - List of all eclipses",
    "2 - List of eclipses visible from a given place",
    "3 - Data for a given lunar eclipse",
    "4 - Saros Series",
    "5 - Read me (Remarks about this program)",
};

class ProgramTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before ownership moves into the Console, and it stays usable as long
  // as that Console lives.
  ProgramTest() {
    auto terminal = std::make_unique<WatchingTerminal>();
    keys = terminal.get();
    console = std::make_unique<Console>(std::move(terminal));
    // Builds one closure per option that logs its name, so tests can compare the order of `calls`
    // with the order of choices typed.
    const auto record = [this](const char* name) {
      return [this, name](Console& c) {
        calls.push_back(name);
        c.writeLine(std::string("ran ") + name);
      };
    };
    options.listAllEclipses = record("list");
    options.listVisibleEclipses = record("visible");
    options.singleEclipse = record("single");
    options.sarosSeries = record("saros");
    options.readMePages = record("readme");
  }

  // The keys are queued before startProgram starts reading them.
  int run(const std::string& typed) {
    keys->type(typed);
    return startProgram(*console, options);
  }
  // Counts only rows equal to the whole line, not rows that merely contain it.
  long countInTranscript(const std::string& line) const {
    return std::count(keys->transcript().begin(), keys->transcript().end(), line);
  }

  WatchingTerminal* keys = nullptr;
  std::unique_ptr<Console> console;
  MenuOptions options;
  std::vector<std::string> calls;
};

TEST_F(ProgramTest, TitleAndMenuOnTheFirstScreen) {
  EXPECT_EQ(run(""), 0);  // the input ends at the first question: like choice 0
  // The front snapshot is the first wait for a key, the choice prompt.
  ASSERT_FALSE(keys->screensAtKeys.empty());
  const ScreenModel& screen = keys->screensAtKeys.front();
  EXPECT_EQ(textAt(screen, 1), "");
  // 13 spaces put the 17-character title in columns 14 to 30, the range the colour loop checks.
  EXPECT_EQ(textAt(screen, 2), std::string(13, ' ') + "U m b r a r i u m");
  for (int column = 14; column < 14 + 17; ++column) {
    EXPECT_EQ(screen.at(2, column).color, 14) << column;
  }
  EXPECT_EQ(textAt(screen, 3), "");
  const std::string subtitle = textAt(screen, 4);
  EXPECT_NE(subtitle.find("lunar eclipses from -1999 to +4000"), std::string::npos) << subtitle;
  const std::size_t first = subtitle.find_first_not_of(' ');
  // `first` is a 0-based index; adding 1 gives the screen column of the subtitle's first letter.
  EXPECT_EQ(screen.at(4, static_cast<int>(first) + 1).color, 10);
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(textAt(screen, row), "") << row;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(textAt(screen, 9 + i), std::string(14, ' ') + kMenuLines[i]) << i;
    EXPECT_EQ(screen.at(9 + i, 15).color, 7);
  }
  EXPECT_EQ(textAt(screen, 15), "");
  EXPECT_EQ(textAt(screen, 16), "");
  // The prompt is 18 characters long, so the cursor waits in column 19, just after it.
  EXPECT_EQ(screen.rowText(17).substr(0, 18), "  Your Choice = ? ");
  EXPECT_EQ(screen.cursorRow, 17);
  EXPECT_EQ(screen.cursorColumn, 19);
  EXPECT_EQ(screen.color, 7);
  EXPECT_EQ(screen.mode, console::ScreenMode::Text);
}

TEST_F(ProgramTest, ChoicesBelowOneClearTheScreenAndEnd) {
  // Zero, a negative, the smallest 16-bit value, a fraction that rounds to 0 and an empty answer
  // all end the program without starting an option.
  for (const char* typed : {"0\n", "-3\n", "-32768\n", "0.4\n", "\n"}) {
    // Each case needs its own console so screens and clear counts do not carry over; `calls` is
    // shared but must stay empty throughout.
    auto terminal = std::make_unique<WatchingTerminal>();
    keys = terminal.get();
    console = std::make_unique<Console>(std::move(terminal));
    EXPECT_EQ(run(typed), 0) << typed;
    EXPECT_TRUE(calls.empty()) << typed;
    for (int row = 1; row <= console::kRows; ++row) EXPECT_EQ(textAt(console->screen(), row), "");
    EXPECT_EQ(console->screen().cursorRow, 1);
    EXPECT_GE(keys->clearCount(), 2);
  }
}

TEST_F(ProgramTest, EveryChoiceStartsItsOption) {
  const struct {
    const char* typed;
    const char* option;
  } cases[] = {{"1", "list"},   {"2", "visible"},  {"3", "single"},  {"4", "saros"},
               {"5", "readme"}, {"6", "list"},     {"7", "list"},    {"255", "list"},
               {"256", "list"}, {"32767", "list"}, {"4.5", "saros"}, {"5.5", "list"}};
  // All choices go into one input ending with 0, so this also checks that the loop returns to the
  // menu after each option.
  std::string typed;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    typed += std::string(c.typed) + "\n";
    expected.push_back(c.option);
  }
  EXPECT_EQ(run(typed + "0\n"), 0);
  EXPECT_EQ(calls, expected);
}

TEST_F(ProgramTest, AfterAnOptionThreeEmptyLinesAndTheMenuWithoutTheTitle) {
  EXPECT_EQ(run("4\n0\n"), 0);
  ASSERT_GE(keys->screensAtKeys.size(), 4u);
  // On the screen, as the second choice is typed: the rows scrolled up, the
  // menu stands below the option's last row.
  const ScreenModel& screen = keys->screensAtKeys.back();
  // The option's output row sits just below the prompt that echoed the typed 4.
  const int ran = rowOf(screen, "ran saros");
  ASSERT_GT(ran, 0);
  EXPECT_EQ(textAt(screen, ran - 1), "  Your Choice = ? 4");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(textAt(screen, ran + i), "");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(textAt(screen, ran + 4 + i), std::string(14, ' ') + kMenuLines[i]);
  }
  // Output scrolled the screen, so the cursor waits on row 24.
  EXPECT_EQ(screen.cursorRow, 24);
  // Cleared at start (graphics switch there and back, then the clear) and at
  // the exit, never on the way back to the menu.
  EXPECT_EQ(keys->clearCount(), 4);
  // The title is printed once, at the start; the menu is printed twice, at the start and after the
  // option.
  EXPECT_EQ(countInTranscript(std::string(13, ' ') + "U m b r a r i u m"), 1);
  EXPECT_EQ(countInTranscript(std::string(14, ' ') + kMenuLines[0]), 2);
  const std::vector<std::string>& rows = keys->transcript();
  const auto after = std::find(rows.begin(), rows.end(), "ran saros");
  ASSERT_NE(after, rows.end());
  // Ten rows are needed so that after[1] to after[9] (three blanks, then six menu lines) are in
  // range.
  ASSERT_GE(rows.end() - after, 10);
  EXPECT_EQ(after[1], "");
  EXPECT_EQ(after[2], "");
  EXPECT_EQ(after[3], "");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(after[4 + i], std::string(14, ' ') + kMenuLines[i]);
}

TEST_F(ProgramTest, WrongAnswersAtTheMenuAreAskedAgainWithoutTheMenu) {
  // "abc" is not a number and 99999 is too large, so each is answered with Redo from start; later
  // attempts show only "? ", not the menu.
  EXPECT_EQ(run("abc\n99999\n1\n0\n"), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"list"});
  EXPECT_EQ(countInTranscript("  Your Choice = ? abc"), 1);
  EXPECT_EQ(countInTranscript("Redo from start"), 2);
  EXPECT_EQ(countInTranscript("Overflow"), 1);
  EXPECT_EQ(countInTranscript("? 1"), 1);
  EXPECT_EQ(countInTranscript(std::string(14, ' ') + kMenuLines[0]), 2);
}

TEST_F(ProgramTest, FileErrorsStopWithTheReasonAndAKey) {
  // The detail text for standard error names the current folder, so the expected strings are built
  // from it.
  const std::string folder = std::filesystem::current_path().string();
  const struct {
    std::function<void(Console&)> option;
    std::string reason;
    std::string detail;  // the line for standard error
  } cases[] = {
      {[](Console&) { throw canon::CanonFileMissing(); }, "File not found",
       "File not found: TENEBRA.TXT in " + folder + " (No such file or directory)"},
      {[](Console&) { throw canon::CanonFileError("TENEBRA.TXT", "Is a directory"); },
       "Cannot read the canon file TENEBRA.TXT (Is a directory)",
       "Cannot read the canon file TENEBRA.TXT in " + folder + " (Is a directory)"},
      {[](Console& c) {
         // The option writes a prompt before failing, so the reason must appear after text the
         // option already wrote.
         c.write("  Name of file (without extension) = ? ");
         throw console::FatalFileError("Cannot create the list file a/b.TXT (path separator)");
       },
       "Cannot create the list file a/b.TXT (path separator)",
       "Cannot create the list file a/b.TXT (path separator)"},
  };
  for (const auto& c : cases) {
    auto terminal = std::make_unique<WatchingTerminal>();
    keys = terminal.get();
    console = std::make_unique<Console>(std::move(terminal));
    options.listAllEclipses = c.option;
    // "q" is the key that answers the final notice.
    keys->type("1\nq");
    std::string stopReason;
    // stopReason receives the longer detail line, while the screen shows the shorter reason in
    // colour 12 on the row above the notice.
    EXPECT_EQ(startProgram(*console, options, &stopReason), kFileErrorStatus);
    EXPECT_EQ(stopReason, c.detail);
    const ScreenModel& screen = keys->screensAtKeys.back();  // waiting for the key q
    const int notice = rowOf(screen, "Hit any key to return to system");
    ASSERT_GT(notice, 1);
    EXPECT_EQ(textAt(screen, notice - 1), c.reason);
    EXPECT_EQ(screen.at(notice - 1, 1).color, 12);
    EXPECT_EQ(screen.cursorRow, notice + 1);
    // The stop leaves the screen as it is.
    EXPECT_EQ(rowOf(console->screen(), "Hit any key to return to system"), notice);
  }
}

TEST_F(ProgramTest, EndOfInputInsideAnOptionEndsLikeChoiceZero) {
  // The option asks for a number after the input has run out, so the end of input is hit inside
  // the option; the screen is cleared, as it is for choice 0.
  options.sarosSeries = [](Console& c) { c.askInteger("  Saros series = "); };
  EXPECT_EQ(run("4\n"), 0);
  EXPECT_EQ(textAt(console->screen(), 1), "");
}

TEST_F(ProgramTest, CtrlCEndsWithTheInterruptStatus) {
  keys->type("3");
  // The interrupt comes before Enter, so choice 3 is never accepted and no option runs.
  keys->press({console::KeyCode::Interrupt, 0});
  EXPECT_EQ(startProgram(*console, options), kInterruptedStatus);
  EXPECT_TRUE(calls.empty());
}

TEST(ProgramOnAPipe, EveryRowOfTheSessionIsGivenOut) {
  // The false argument sets up the pipe case named by the test; here every row, not the screen, is
  // checked. The real options are used, but choice 0 starts none of them.
  auto terminal = std::make_unique<ScriptedTerminal>(false);
  ScriptedTerminal& keys = *terminal;
  Console console(std::move(terminal));
  MenuOptions options = standardMenuOptions(canon::kCanonFileName);
  keys.type("0\n");
  EXPECT_EQ(startProgram(console, options), 0);
  const std::vector<std::string>& rows = keys.transcript();
  // Rows 1, 8 and 16 match screen rows 2, 9 and 17 of the first screen, with the typed 0 echoed
  // after the prompt.
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_EQ(rows[1], std::string(13, ' ') + "U m b r a r i u m");
  EXPECT_EQ(rows[8], std::string(14, ' ') + kMenuLines[0]);
  EXPECT_EQ(rows[16], "  Your Choice = ? 0");
}

}  // namespace
}  // namespace umbrarium::app
