// Option 3 of the built program, run with the real canon: once through a
// pipe and twice through a pseudo-terminal, with a terminal that draws Sixel
// graphics and with one that does not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace umbrarium::eclipse {
namespace {

namespace fs = std::filesystem;

// A folder of its own with the real canon file beside the program's run.
fs::path runFolder(const std::string& name) {
  const fs::path folder = fs::path(UMBRARIUM_BINARY_DIR) / "eclipse_test_runs" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::create_symlink(fs::path(UMBRARIUM_SOURCE_DIR) / "data" / "TENEBRA.TXT",
                     folder / "TENEBRA.TXT");
  return folder;
}

// The data screen of 2007 Aug 28 with the proposed Delta T of 66 s. The
// Swiss Ephemeris's own search gives, in UT with its Delta T of 65.35 s, the
// contacts at 08:51.2, 09:52.3, 10:37.4 (its maximum), 11:22.4 and 12:23.5.
void expectAugust2007Contacts(const std::string& output) {
  for (const char* line : {"    First contact with the umbra    08:51    231",
                           "    Total eclipse begins            09:52    216",
                           "    Maximum of the eclipse          10:37    153       2007 Aug 28",
                           "    Total eclipse ends              11:22     90",
                           "    Last contact with the umbra     12:23     75"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line;
  }
}

TEST(EndToEnd, PipedRunShowsTheDataAndDrawsNothing) {
  const fs::path folder = runFolder("piped");
  std::ofstream(folder / "input.txt") << "3\n2007\nn\ny\n*\nd\n\nm\n10.37\n99\nx\n0\n";
  const std::string command =
      "cd '" + folder.string() + "' && '" + UMBRARIUM_PROGRAM + "' < input.txt > output.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::stringstream output;
  output << std::ifstream(folder / "output.txt").rdbuf();
  const std::string text = output.str();
  EXPECT_NE(text.find("               2007 March 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("               2007 August 28\n"), std::string::npos);
  EXPECT_NE(text.find("  Proposed value for Delta T (= TD - UT) =  66 seconds"), std::string::npos);
  expectAugust2007Contacts(text);
  EXPECT_NE(text.find("      After the drawing is completed, press the Enter key to continue"),
            std::string::npos);
  // No picture on a pipe: no Sixel, no braille, no escape sequences.
  EXPECT_EQ(text.find("\x1bP"), std::string::npos);
  EXPECT_EQ(text.find("\xE2\xA0"), std::string::npos);
  // At 10:37 UT the umbral magnitude is about 1.476.
  EXPECT_NE(text.find("    magnitude in umbra        1.47"), std::string::npos) << text;
}

// The screen of an 80 x 25 terminal as far as the program uses it: cursor
// positioning, clearing, colours (ignored) and UTF-8 text; device control
// strings (Sixel images) are skipped.
class ScreenEmulator {
 public:
  ScreenEmulator() { clear(); }
  void feed(const std::string& bytes) {
    for (char c : bytes) step(static_cast<unsigned char>(c));
  }
  std::string row(int r) const {
    std::string text;
    for (const std::string& cell : cells_[static_cast<std::size_t>(r - 1)]) text += cell;
    return text;
  }
  std::string all() const {
    std::string text;
    for (int r = 1; r <= 25; ++r) text += row(r) + "\n";
    return text;
  }
  int cursorRow() const { return row_; }

 private:
  enum class State { Text, Escape, Csi, Dcs, DcsEscape };
  void clear() {
    for (auto& line : cells_) line.fill(" ");
  }
  void put(const std::string& character) {
    if (row_ >= 1 && row_ <= 25 && column_ >= 1 && column_ <= 80) {
      cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = character;
    }
    ++column_;
  }
  void step(unsigned char c) {
    switch (state_) {
      case State::Text:
        if (c == 0x1b) {
          state_ = State::Escape;
        } else if (c == '\r') {
          column_ = 1;
        } else if (c == '\n') {
          ++row_;
        } else if (c >= 0x80 && c < 0xC0 && !pending_.empty()) {
          pending_ += static_cast<char>(c);
          if (pending_.size() == expected_) {
            put(pending_);
            pending_.clear();
          }
        } else if (c >= 0xC0) {
          pending_ = std::string(1, static_cast<char>(c));
          expected_ = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        } else if (c >= 32) {
          put(std::string(1, static_cast<char>(c)));
        }
        break;
      case State::Escape:
        state_ = c == '[' ? State::Csi : c == 'P' ? State::Dcs : State::Text;
        parameters_.clear();
        break;
      case State::Csi:
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::Text;
          if (c == 'H' && parameters_.find('?') == std::string::npos) {
            const std::size_t semicolon = parameters_.find(';');
            row_ = parameters_.empty() ? 1 : std::atoi(parameters_.c_str());
            column_ =
                semicolon == std::string::npos ? 1 : std::atoi(parameters_.c_str() + semicolon + 1);
          } else if (c == 'J' && parameters_ == "2") {
            clear();
          }
        } else {
          parameters_ += static_cast<char>(c);
        }
        break;
      case State::Dcs:
        if (c == 0x1b) state_ = State::DcsEscape;
        break;
      case State::DcsEscape:
        state_ = c == '\\' ? State::Text : State::Dcs;
        break;
    }
  }

  std::array<std::array<std::string, 80>, 25> cells_;
  int row_ = 1, column_ = 1;
  State state_ = State::Text;
  std::string parameters_, pending_;
  std::size_t expected_ = 0;
};

// The program on a pseudo-terminal of 80 x 25; answers are sent when the
// screen shows what they answer.
class PseudoTerminal {
 public:
  explicit PseudoTerminal(const fs::path& folder) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(UMBRARIUM_PROGRAM, UMBRARIUM_PROGRAM, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~PseudoTerminal() {
    if (child_ > 0 && !finished_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool started() const { return child_ > 0; }

  // Reads until the row of the cursor holds `text` and the program has
  // been quiet for a moment (it waits for a key), or 10 s pass.
  bool waitForQuestion(const std::string& text) {
    return waitUntil(
        [&] { return screen.row(screen.cursorRow()).find(text) != std::string::npos; });
  }
  // Reads until the raw output holds `text` (anywhere from the start).
  bool waitForOutput(const std::string& text) {
    return waitUntil([&] { return output_.find(text) != std::string::npos; });
  }
  void send(const std::string& keys) {
    EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Waits for the program to end; its exit status, or -1.
  int finish() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      readSome(50);
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        finished_ = true;
        while (readSome(50)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  const std::string& output() const { return output_; }
  ScreenEmulator screen;
  std::string sixelReply;  // the reply to ESC [ c; empty: no reply at all
  int queriesAnswered = 0;

 private:
  template <typename Condition>
  bool waitUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const bool more = readSome(100);
      if (!more && condition()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
    }
  }
  bool readSome(int timeoutMs) {
    pollfd descriptor{master_, POLLIN, 0};
    if (::poll(&descriptor, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count <= 0) return false;
    const std::string bytes(buffer, static_cast<std::size_t>(count));
    output_ += bytes;
    screen.feed(bytes);
    const std::size_t query = output_.find("\x1b[c", queryFrom_);
    if (query != std::string::npos) {
      queryFrom_ = query + 3;
      if (!sixelReply.empty()) {
        send(sixelReply);
        ++queriesAnswered;
      }
    }
    return true;
  }

  int master_ = -1;
  pid_t child_ = -1;
  bool finished_ = false;
  std::string output_;
  std::size_t queryFrom_ = 0;
};

void runThroughOption3(PseudoTerminal& terminal) {
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  terminal.send("3\r");
  ASSERT_TRUE(terminal.waitForQuestion("Year = ?"));
  terminal.send("2007.5\r");
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  EXPECT_NE(terminal.screen.all().find(" 2008 February 21 "), std::string::npos);
  terminal.send("o\r");
  ASSERT_TRUE(terminal.waitForQuestion("Year = ?"));
  terminal.send("2007\r");
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  terminal.send("n\r");
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  EXPECT_NE(terminal.screen.all().find(" 2007 August 28 "), std::string::npos);
  terminal.send("y\r");
  ASSERT_TRUE(terminal.waitForQuestion("(seconds) : ?"));
  terminal.send("*\r");
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  // The data screen and the option menu below it.
  EXPECT_EQ(terminal.screen.row(7).substr(0, 41), "    Maximum of the eclipse          10:37");
  expectAugust2007Contacts(terminal.screen.all());
  EXPECT_NE(terminal.screen.all().find("X - Exit (return to main menu)"), std::string::npos);
  terminal.send("d\r");
}

void leaveOption3(PseudoTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  // Back on a cleared text screen with the option menu alone.
  EXPECT_EQ(terminal.screen.row(2).substr(0, 25), "              D - Drawing");
  EXPECT_EQ(terminal.screen.all().find("Maximum of the eclipse"), std::string::npos);
  terminal.send("x\r");
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  terminal.send("0\r");
  EXPECT_EQ(terminal.finish(), 0);
}

TEST(EndToEnd, TerminalWithoutSixelGetsTheBraillePicture) {
  PseudoTerminal terminal(runFolder("pty_braille"));
  runThroughOption3(terminal);
  // The picture: braille characters (U+2800 to U+28FF) and the labels.
  ASSERT_TRUE(terminal.waitForOutput("\x1b[24;1H"));
  ASSERT_TRUE(terminal.waitForOutput("\x1b[0m"));
  const std::string picture = terminal.screen.all();
  EXPECT_NE(picture.find("north"), std::string::npos) << picture;
  EXPECT_NE(terminal.screen.row(2).find("2007 Aug 28"), std::string::npos) << picture;
  EXPECT_NE(terminal.screen.row(2).find("Magn. 1.4759"), std::string::npos) << picture;
  int brailleCells = 0;
  for (std::size_t at = picture.find("\xE2"); at != std::string::npos;
       at = picture.find("\xE2", at + 1)) {
    const auto second = static_cast<unsigned char>(picture[at + 1]);
    if (second >= 0xA0 && second <= 0xA3) ++brailleCells;
  }
  std::printf("%d braille cells on the screen\n", brailleCells);
  EXPECT_GT(brailleCells, 150);
  std::printf("braille picture as the terminal shows it:\n%s", picture.c_str());
  terminal.send("\r");
  leaveOption3(terminal);
  const std::string& out = terminal.output();
  EXPECT_EQ(out.find("\x1bP0;0;0q"), std::string::npos);
  std::printf("pseudo-terminal run without Sixel: %zu bytes of output\n", out.size());
}

TEST(EndToEnd, SixelTerminalGetsTheImage) {
  PseudoTerminal terminal(runFolder("pty_sixel"));
  // A text area of 720 x 400 pixels: the image shrinks to 512 x 384, the
  // height of 24 rows of 16 pixels.
  terminal.sixelReply = "\x1b[4;400;720t\x1b[?62;4;22c";
  runThroughOption3(terminal);
  ASSERT_TRUE(terminal.waitForOutput("\x1bP0;0;0q\"1;1;512;384"));
  ASSERT_TRUE(terminal.waitForOutput("\x1b\\"));
  terminal.send("\r");
  leaveOption3(terminal);
  EXPECT_EQ(terminal.queriesAnswered, 1);
  const std::string& out = terminal.output();
  // The Sixel image, written to a file beside the run for sixel2png.
  const std::size_t start = out.find("\x1bP0;0;0q");
  const std::size_t end = out.find("\x1b\\", start);
  ASSERT_NE(end, std::string::npos);
  std::ofstream(fs::path(UMBRARIUM_BINARY_DIR) / "eclipse_2007_08_28.sixel", std::ios::binary)
      << out.substr(start, end + 2 - start);
  std::printf("Sixel image of %zu bytes written to eclipse_2007_08_28.sixel\n", end + 2 - start);
}

TEST(EndToEnd, EnterDuringThePauseIsKeptAndEndsTheDrawingOnceShown) {
  PseudoTerminal terminal(runFolder("pty_enter_during_pause"));
  terminal.sixelReply = "\x1b[?62;4;22c";
  runThroughOption3(terminal);
  // Enter typed while the notice is shown: it ends the pause, the terminal's
  // reply to the query comes after it, and the Enter still closes the drawing.
  ASSERT_TRUE(terminal.waitForOutput("press the Enter key to continue"));
  terminal.send("\r");
  leaveOption3(terminal);
  EXPECT_EQ(terminal.queriesAnswered, 1);
  EXPECT_NE(terminal.output().find("\x1bP0;0;0q"), std::string::npos);
}

}  // namespace
}  // namespace umbrarium::eclipse
