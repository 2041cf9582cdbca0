// The built program run as a user runs it: with its answers piped in, and
// once on a pseudo-terminal, in a folder holding the canon; the list files it
// writes are compared with the golden lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lists/list_test_support.h"
#include "support/program_run.h"
#include "support/pseudo_terminal.h"

namespace umbrarium::lists {
namespace {

using testing::WorkFolder;

const std::filesystem::path kSource = UMBRARIUM_SOURCE_DIR;

struct ProgramRun {
  int status = -1;  // exit status, or -1 when it did not end normally
  std::string output;
};

// Runs the program in the current folder with `input` on its standard input.
ProgramRun runPiped(const std::string& input) {
  testing::Command command = testing::theProgram();
  command.input = input;
  command.errorsIntoOutput = true;
  const testing::ProgramRun run = testing::run(command);
  return ProgramRun{run.signalNumber == 0 ? run.status : -1, run.out};
}

std::string golden(const char* path) {
  return testing::readBytes(kSource / path);
}

TEST(EndToEndPiped, OptionOneWritesTheGoldenList) {
  WorkFolder folder;
  folder.copyProjectCanon();
  const ProgramRun run = runPiped("1\n2001\n2010\nU\nA\nY\nALL\n\n0\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder.readFile("ALL.TXT"), golden("tests/lists/golden/ALL-2001-2010-UT.TXT"));
  // The screen arrives as UTF-8 text.
  EXPECT_NE(run.output.find(" 2007 Aug 28 \u2502 08:51    09:52    10:37"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("      Press the 'Enter' key to Continue"), std::string::npos);
}

TEST(EndToEndPiped, OptionTwoWritesTheGoldenListAndOffersTheLastPlace) {
  WorkFolder folder;
  folder.copyProjectCanon();
  const ProgramRun run =
      runPiped("2\n43\n2001\n2010\nA\nY\nWASH\n\n45\n2001\n2010\nA\nY\nAGAIN\n\n0\n0\n");
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string expected = golden("tests/visibility/golden/VISIBLE-2001-2010-WASHINGTON.TXT");
  EXPECT_EQ(folder.readFile("WASH.TXT"), expected);
  EXPECT_EQ(folder.readFile("AGAIN.TXT"), expected);
  EXPECT_NE(run.output.find(std::string(28, ' ') + "45 - LAST PLACE"), std::string::npos);
}

TEST(EndToEndPiped, FirstYearAfter4000IsRefusedAtOnce) {
  WorkFolder folder;
  folder.copyProjectCanon();
  const ProgramRun run = runPiped("1\n5000\n3999\n4000\nD\nA\nN\n\n0\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("  First year = ? 5000\n\n" + std::string(14, ' ') +
                            "Not after the year 4000, please !\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Instants are in Dynamical Time"), std::string::npos);
}

TEST(EndToEndPiped, ListFileThatCannotBeCreatedStopsTheProgram) {
  WorkFolder folder;
  folder.copyProjectCanon();
  const ProgramRun run = runPiped("1\n2007\n2007\nU\nA\nY\nno/such\n\n");
  std::printf("exit status %d\n", run.status);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("no/such.TXT"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Hit any key to return to system"), std::string::npos);
  EXPECT_EQ(run.output.find("Instants are in"), std::string::npos);
}

// On a pseudo-terminal of 80 x 25 the program runs its real terminal front
// end: keys typed one by one, Enter as carriage return.
TEST(EndToEndTerminal, OptionOneOnAPseudoTerminal) {
  WorkFolder folder;
  folder.copyProjectCanon();
  testing::PseudoTerminal terminal(folder.path(), "xterm");
  ASSERT_TRUE(terminal.started());
  // The main menu drawn, the terminal is in raw mode.
  ASSERT_TRUE(terminal.waitForOutput("Choice"));
  // The list's name has a character that code page 437 does not hold (日).
  const std::string keys = "1\r2001\r2010\rU\rA\rY\rTTY\xE6\x97\xA5\r\r0\r";
  // One key at a time (the bytes of one UTF-8 character together), each
  // read by the program before the next.
  for (std::size_t sent = 0; sent < keys.size();) {
    std::size_t length = 1;
    while (sent + length < keys.size() &&
           (static_cast<unsigned char>(keys[sent + length]) & 0xC0) == 0x80) {
      ++length;
    }
    ASSERT_TRUE(terminal.sendAndWaitUntilRead(keys.substr(sent, length)));
    sent += length;
  }
  EXPECT_EQ(terminal.finish(), 0);
  const std::string& output = terminal.output();
  std::printf("%zu bytes of terminal output\n", output.size());
  EXPECT_EQ(folder.readFile("TTY\xE6\x97\xA5.TXT"),
            golden("tests/lists/golden/ALL-2001-2010-UT.TXT"));
  // The terminal front end draws the screen word by word with cursor moves.
  EXPECT_NE(output.find("Continue"), std::string::npos);
  EXPECT_NE(output.find("1.2562"), std::string::npos);  // the last eclipse, 2010 Dec 21
  EXPECT_NE(output.find("\x1b["), std::string::npos);
}

}  // namespace
}  // namespace umbrarium::lists
