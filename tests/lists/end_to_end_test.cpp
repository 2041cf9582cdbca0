// The built program run as a user runs it: with its answers piped in, and
// once on a pseudo-terminal, in a folder holding the canon; the list files it
// writes are compared with the golden lists.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "lists/list_test_support.h"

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
  const std::filesystem::path inputFile = std::filesystem::current_path() / "input.txt";
  {
    std::ofstream out(inputFile, std::ios::binary);
    out << input;
  }
  ProgramRun run;
  const std::string command =
      std::string("'") + UMBRARIUM_PROGRAM + "' < '" + inputFile.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, count);
  const int status = pclose(pipe);
  std::filesystem::remove(inputFile);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TERM", "xterm", 1);
    execl(UMBRARIUM_PROGRAM, UMBRARIUM_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The list's name has a character that code page 437 does not hold (日).
  const std::string keys = "1\r2001\r2010\rU\rA\rY\rTTY\xE6\x97\xA5\r\r0\r";
  std::size_t sent = 0;
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) {
        ended = true;  // the program closed the terminal
      } else {
        output.append(buffer, static_cast<std::size_t>(count));
      }
    } else if (sent < keys.size() && output.find("Choice") != std::string::npos) {
      // One key at a time (the bytes of one UTF-8 character together),
      // whenever the program is quiet, once the main menu has been drawn
      // (the terminal is then in raw mode).
      std::size_t length = 1;
      while (sent + length < keys.size() &&
             (static_cast<unsigned char>(keys[sent + length]) & 0xC0) == 0x80) {
        ++length;
      }
      if (write(master, keys.data() + sent, length) == static_cast<ssize_t>(length)) {
        sent += length;
      }
    }
  }
  int status = 0;
  if (!ended) kill(child, SIGKILL);
  waitpid(child, &status, 0);
  close(master);
  std::printf("%zu bytes of terminal output, %zu of %zu keys sent\n", output.size(), sent,
              keys.size());
  ASSERT_TRUE(ended) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(folder.readFile("TTY\xE6\x97\xA5.TXT"),
            golden("tests/lists/golden/ALL-2001-2010-UT.TXT"));
  // The terminal front end draws the screen word by word with cursor moves.
  EXPECT_NE(output.find("Continue"), std::string::npos);
  EXPECT_NE(output.find("1.2562"), std::string::npos);  // the last eclipse, 2010 Dec 21
  EXPECT_NE(output.find("\x1b["), std::string::npos);
}

}  // namespace
}  // namespace umbrarium::lists
