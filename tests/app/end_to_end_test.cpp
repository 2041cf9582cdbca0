// The built program run as a user runs it: with its answers piped through
// standard input, and at a real terminal (a tmux pane) where keys are typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "canon/delta_t.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "eclipse/drawing.h"
#include "graphics/output.h"
#include "support/program_run.h"
#include "support/test_support.h"
#include "support/waiting.h"

namespace {

namespace fs = std::filesystem;

using umbrarium::testing::Command;
using umbrarium::testing::Output;
using umbrarium::testing::ProgramRun;
using umbrarium::testing::readBytes;

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// An empty folder of its own for each test, removed afterwards; the test
// stays in its own current directory.
class TempFolder : public umbrarium::testing::WorkFolder {
 public:
  explicit TempFolder(const std::string& tag) : WorkFolder("umbrarium-" + tag, Current::Stay) {}
};

struct PipeRun {
  int status = -1;
  std::string output;
  std::string errors;
};

// The program in `folder` with `answers` on its standard input (`output`:
// where its standard output goes, captured unless said otherwise).
PipeRun runPiped(const fs::path& folder, const std::string& answers,
                 const Output& output = Output::captured()) {
  Command command = umbrarium::testing::theProgram();
  command.folder = folder;
  command.input = answers;
  command.output = output;
  command.timeLimit = std::chrono::seconds(60);
  const ProgramRun run = umbrarium::testing::run(command);
  return PipeRun{run.status, run.out, run.err};
}

void expectPlainText(const std::string& output) {
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "escape sequence in the output";
  EXPECT_EQ(output.find('\a'), std::string::npos) << "bell in the output";
}

TEST(PipedAnswers, ChoiceZeroPrintsTheScreenAsTextAndEndsWithStatus0) {
  TempFolder folder("pipe-zero");
  const PipeRun run = runPiped(folder.path(), "0\n");
  EXPECT_EQ(run.status, 0);
  expectPlainText(run.output);
  EXPECT_EQ(run.output.rfind("\n             U m b r a r i u m\n", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("\n              5 - Read me (Remarks about this program)\n"),
            std::string::npos);
  const std::string last = "  Your Choice = ? 0\n";
  ASSERT_GE(run.output.size(), last.size());
  EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last);
}

TEST(PipedAnswers, EmptyInputAndWrongAnswersEndWithStatus0) {
  TempFolder folder("pipe-empty");
  PipeRun run = runPiped(folder.path(), "");
  EXPECT_EQ(run.status, 0);
  expectPlainText(run.output);
  EXPECT_NE(run.output.find("  Your Choice = ?\n"), std::string::npos);

  run = runPiped(folder.path(), "abc\r\n99999\n");
  EXPECT_EQ(run.status, 0);
  expectPlainText(run.output);
  EXPECT_NE(run.output.find("  Your Choice = ? abc\nRedo from start\n? 99999\nOverflow\n"
                            "Redo from start\n?\n"),
            std::string::npos)
      << run.output;
}

TEST(PipedAnswers, AMissingCanonFileStopsWithItsReasonAndANonZeroStatus) {
  TempFolder folder("pipe-missing");
  const PipeRun run = runPiped(folder.path(), "1\n2007\n2007\nU\nA\nN\n");
  EXPECT_NE(run.status, 0);
  expectPlainText(run.output);
  const std::string stop = "File not found\nHit any key to return to system\n";
  ASSERT_GE(run.output.size(), stop.size());
  EXPECT_EQ(run.output.substr(run.output.size() - stop.size()), stop) << run.output;
  // Standard error names the file and every place it was looked for: here,
  // then beside the program's folder as in an install.
  const fs::path installed =
      fs::canonical(UMBRARIUM_PROGRAM).parent_path().parent_path() / "share/umbrarium/TENEBRA.TXT";
  EXPECT_EQ(run.errors, "umbrarium: File not found: TENEBRA.TXT in " + folder.path().string() +
                            " (No such file or directory)\numbrarium: no canon file; looked in " +
                            (folder.path() / "TENEBRA.TXT").string() + ", " + installed.string() +
                            " (another can be given with --canon FILE)\n");
}

TEST(PipedAnswers, AListFileNameWithAPathSeparatorStopsTheProgram) {
  TempFolder folder("pipe-badname");
  const PipeRun run = runPiped(folder.path(), "1\n2007\n2007\nU\nA\nY\nsub/list\n");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("Cannot create the list file sub/list.TXT (path separator in the "
                            "name)\nHit any key to return to system\n"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(folder.path() / "sub"));
}

// Standard output that cannot be written: a message and status 1, or for a
// reader that stops early (a closed pipe) no message and status 141.
TEST(PipedAnswers, OutputErrorsEndWithANonZeroStatus) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  TempFolder folder("pipe-output");
  folder.copyProjectCanon();
  const struct {
    const char* output;
    Output to;
    int status;
    const char* message;
  } cases[] = {
      {"/dev/full", Output::toFile("/dev/full"), 1,
       "umbrarium: cannot write to standard output (No space left on device)\n"},
      {"a reader that stops after 100 bytes", Output::readerStoppingAfter(100), 128 + SIGPIPE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const PipeRun run = runPiped(folder.path(), "1\n-1999\n4000\nU\nA\nN\n\n0\n", c.to);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.message);
  }
}

// Started with standard output closed, the list file still gets only the
// list, and a directory or FIFO in place of the canon stops the program
// with the reason instead of an empty list or a hang.
TEST(PipedAnswers, ClosedOutputAndOddCanonFiles) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  TempFolder folder("pipe-odd");
  folder.copyProjectCanon();
  const std::string answers = "1\n2007\n2007\nU\nA\nY\nL2007\n\n0\n";
  ASSERT_EQ(runPiped(folder.path(), answers).status, 0);
  const std::string list = readBytes(folder.path() / "L2007.TXT");
  ASSERT_FALSE(list.empty());
  fs::remove(folder.path() / "L2007.TXT");
  EXPECT_EQ(runPiped(folder.path(), answers, Output::closed()).status, 0);
  EXPECT_EQ(readBytes(folder.path() / "L2007.TXT"), list);

  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* reason;
  } odd[] = {
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "not a regular file"},
  };
  for (const auto& c : odd) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder.path() / "TENEBRA.TXT");
    c.make(folder.path() / "TENEBRA.TXT");
    const PipeRun run = runPiped(folder.path(), answers);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(std::string("Cannot read the canon file TENEBRA.TXT (") + c.reason +
                              ")\nHit any key to return to system\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.errors, "umbrarium: Cannot read the canon file TENEBRA.TXT in " +
                              folder.path().string() + " (" + c.reason + ")\n");
  }
}

// A full disk (a small tmpfs, which needs root) with the input ending right
// after the list: the stop names the file and the reason, the status is 1,
// and the older list stays whole with no temporary beside it.
TEST(PipedAnswers, AFullDiskStopsAndKeepsTheOlderList) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempFolder folder("pipe-full");
  const fs::path disk = folder.path() / "disk";
  fs::create_directory(disk);
  Command mount;
  mount.arguments = {"mount", "-t", "tmpfs", "-o", "size=8k", "tmpfs", disk.string()};
  if (umbrarium::testing::run(mount).status != 0) GTEST_SKIP() << "cannot mount a tmpfs";
  fs::create_symlink(canon, disk / "TENEBRA.TXT");
  writeFile(disk / "L.TXT", "older");
  const PipeRun run = runPiped(disk, "1\n1900\n2000\nU\nA\nY\nL\n");
  const std::string list = readBytes(disk / "L.TXT");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(disk)) names.push_back(entry.path().filename());
  Command unmount;
  unmount.arguments = {"umount", disk.string()};
  umbrarium::testing::run(unmount);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Cannot write the list file L.TXT (No space left on device)\n"
                            "Hit any key to return to system\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(list, "older");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"L.TXT", "TENEBRA.TXT"}));
}

TEST(PipedAnswers, BarsAreUtf8OnTheScreenAndCodePage437InTheListFile) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  TempFolder folder("pipe-bars");
  folder.copyProjectCanon();
  const PipeRun run = runPiped(folder.path(), "1\n2007\n2007\nU\nA\nY\nL2007\n\n0\n");
  EXPECT_EQ(run.status, 0);
  expectPlainText(run.output);
  EXPECT_NE(run.output.find("\xE2\x94\x82"), std::string::npos);  // │
  EXPECT_EQ(run.output.find('\xB3'), std::string::npos);
  const std::string list = readBytes(folder.path() / "L2007.TXT");
  EXPECT_NE(list.find('\xB3'), std::string::npos);
  EXPECT_EQ(list.find("\xE2\x94\x82"), std::string::npos);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
}

// A canon field holding control codes (ESC c resets a terminal, BEL rings
// it) reaches neither the terminal nor a list file: each code is a blank in
// every kind of picture (the list file: lists/all_eclipses_dialogue_test).
// The program itself, which checks the canon whole before an option reads
// it, takes such a file for no canon and says where it breaks, in plain
// text on the screen and on standard error.
TEST(PipedAnswers, ControlCodesOfTheCanonBecomeBlanksInPicturesAndListFiles) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  const std::string hostile = "\033c\a1.47";  // the umbral magnitude's 7 columns
  const std::string blanked = " c 1.47";      // the field as shown and listed
  std::string lines = readBytes(canon);
  const std::size_t august = lines.find(" 2007  8 28  1  2.453  1.4759 128");
  ASSERT_NE(august, std::string::npos);
  lines.replace(august + 22, 7, hostile);

  std::string line = lines.substr(august, lines.find('\r', august) - august);
  const umbrarium::canon::EclipseRecord record = umbrarium::canon::parseEclipseRecord(line);
  ASSERT_EQ(record.umbralMagnitudeText, hostile);
  const double deltaT = umbrarium::canon::deltaTSeconds(record.year, record.month);
  const umbrarium::graphics::Picture picture = umbrarium::eclipse::eclipsePicture(
      record, umbrarium::eclipse::computeCircumstances(record, deltaT), deltaT);
  using umbrarium::graphics::PictureFormat;
  for (const PictureFormat format :
       {PictureFormat::Cells, PictureFormat::Strokes, PictureFormat::Kitty, PictureFormat::Sixel}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string output = umbrarium::graphics::pictureOutput(
        picture, umbrarium::graphics::PictureTarget{format, 640, 400});
    EXPECT_EQ(output.find("\033c"), std::string::npos);
    EXPECT_EQ(output.find('\a'), std::string::npos);
    if (format == PictureFormat::Cells || format == PictureFormat::Strokes) {
      EXPECT_NE(output.find("Magn. " + blanked), std::string::npos) << output;
    }
  }

  TempFolder folder("pipe-control");
  writeFile(folder.path() / "TENEBRA.TXT", lines);
  const PipeRun run = runPiped(folder.path(), "1\n2007\n2007\nU\nA\nY\nL\n\n0\n");
  EXPECT_EQ(run.status, 1);
  expectPlainText(run.output);
  expectPlainText(run.errors);
  const std::string lineNumber =
      std::to_string(std::count(lines.begin(), lines.begin() + static_cast<long>(august), '\n') + 1);
  EXPECT_NE(run.output.find("Not a canon file: TENEBRA.TXT, line " + lineNumber +
                            ", field umbral magnitude\n"
                            "Hit any key to return to system\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find(" 2007 Aug 28 "), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(folder.path() / "L.TXT"));
}

// A detached tmux server of its own (named after the folder) with one pane
// running a script; `environment` (NAME=value ...) is given to the program.
// Its waits end on what the pane shows or the folder holds: the pane's
// output (piped by tmux into a FIFO) and the folder's changes wake them.
class TmuxPane {
 public:
  TmuxPane(const fs::path& folder, int columns, int rows, const std::string& environment = "")
      : socket_(folder.filename().string()), folder_(folder), changes_(folder) {
    // The script records the terminal modes before and after the program,
    // and the program's exit status, then keeps the pane open.
    writeFile(folder_ / "run.sh",
              "echo BEFORE-MARKER\n"
              "stty -g > modes-before.txt\n"
              "sh -c 'echo $$ > pid.txt; exec env " +
                  environment + " \"$0\"' " + quoted(UMBRARIUM_PROGRAM) +
                  "\n"
                  "echo $? > status.tmp\n"
                  "stty -g > modes-after.txt\n"
                  "mv status.tmp status.txt\n"
                  "exec sleep 120\n");
    const fs::path fifo = folder_ / "pane-output.fifo";
    if (::mkfifo(fifo.c_str(), 0600) != 0) return;
    paneOutput_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // What the pane shows before its output is piped is seen by the first
    // look of a wait.
    started_ = paneOutput_ >= 0 &&
               tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
                     "-c", folder_.string(), "sh run.sh"})
                       .status == 0 &&
               tmux({"pipe-pane", "cat > " + quoted(fifo.string())}).status == 0;
  }
  ~TmuxPane() {
    tmux({"kill-server"});
    if (paneOutput_ >= 0) ::close(paneOutput_);
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }

  std::string capture(bool withColours = false) {
    std::vector<std::string> arguments = {"capture-pane", "-p"};
    if (withColours) arguments.push_back("-e");
    return tmux(arguments).out;
  }

  // Keys as tmux's send-keys names them.
  void sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"send-keys"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
  }

  // Waits until the condition holds; it is looked at again whenever the
  // pane shows something or the folder changes.
  bool waitFor(const std::function<bool()>& condition, const std::string& what) {
    return umbrarium::testing::waitUntil(
        condition, what, {paneOutput_, changes_.descriptor()}, [this] { return capture(); },
        std::chrono::seconds(1));
  }
  bool waitForText(const std::string& text) {
    return waitFor([&] { return capture().find(text) != std::string::npos; },
                   "\"" + text + "\" in the pane");
  }
  // The program's exit status once it has ended, or -1.
  int waitForStatus() {
    if (!waitFor([&] { return fs::exists(folder_ / "status.txt"); }, "the program's end")) {
      return -1;
    }
    return std::stoi(readBytes(folder_ / "status.txt"));
  }
  bool modesRestored() {
    return readBytes(folder_ / "modes-before.txt") == readBytes(folder_ / "modes-after.txt") &&
           !readBytes(folder_ / "modes-before.txt").empty();
  }
  pid_t programPid() { return static_cast<pid_t>(std::stoi(readBytes(folder_ / "pid.txt"))); }

 private:
  ProgramRun tmux(const std::vector<std::string>& arguments) {
    Command command;
    command.arguments = {"tmux", "-L", socket_, "-f", "/dev/null"};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    return umbrarium::testing::run(command);
  }

  std::string socket_;
  fs::path folder_;
  umbrarium::testing::FolderChanges changes_;
  int paneOutput_ = -1;
  bool started_ = false;
};

class AtATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!umbrarium::testing::onPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  }
};

// A signal that ends the program while a list is being written (here while
// the screen's output waits for a reader that does not read) removes the
// list's temporary; the older list stays.
TEST(PipedAnswers, ASignalWhileWritingRemovesTheTemporary) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  TempFolder folder("pipe-midwrite");
  folder.copyProjectCanon();
  writeFile(folder.path() / "L.TXT", "older");
  const umbrarium::testing::FolderChanges changes(folder.path());
  Command command = umbrarium::testing::theProgram();
  command.folder = folder.path();
  command.input = "1\n-1999\n4000\nU\nA\nY\nL\n\n0\n";
  // Its screen goes to a pipe read only once the program has ended.
  umbrarium::testing::Process program(command);
  ASSERT_TRUE(program.started());
  const auto temporaryExists = [&] {
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (entry.path().filename().string().rfind(".L.TXT.", 0) == 0) return true;
    }
    return false;
  };
  ASSERT_TRUE(umbrarium::testing::waitUntil(temporaryExists, "the list's temporary",
                                            {changes.descriptor()}));
  // The screen's pipe is full: the program waits to write to it, its list
  // unfinished.
  ASSERT_TRUE(umbrarium::testing::waitUntil(
      [&] { return umbrarium::testing::blockedWriting(program.pid(), STDOUT_FILENO); },
      "the program to wait for the screen's reader"));
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_FALSE(temporaryExists());
  EXPECT_EQ(readBytes(folder.path() / "L.TXT"), "older");
}

TEST_F(AtATerminal, MenuAnswersAndChoiceZeroGiveTheTerminalBack) {
  TempFolder folder("tty-menu");
  TmuxPane pane(folder.path(), 100, 30);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitForText("Your Choice = ?")) << pane.capture();

  std::string screen = pane.capture();
  EXPECT_EQ(screen.rfind("\n             U m b r a r i u m\n", 0), 0u) << screen;
  EXPECT_NE(screen.find("\n              0 - Stop (exit program)\n"), std::string::npos);
  EXPECT_EQ(screen.find("BEFORE-MARKER"), std::string::npos) << "not on the alternate screen";
  // The title in bright yellow (colour 14), the subtitle in bright green (10).
  const std::string coloured = pane.capture(true);
  EXPECT_NE(coloured.find("\x1b[93mU"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[92m"), std::string::npos);

  pane.sendKeys({"abc", "Enter"});
  ASSERT_TRUE(pane.waitForText("Redo from start"));
  pane.sendKeys({"9999", "0", "Enter"});
  ASSERT_TRUE(pane.waitForText("Overflow")) << pane.capture();
  // Editing keys: "x7", Home and Delete leave "7", End and Backspace leave
  // nothing, then 0.
  pane.sendKeys({"x", "7", "Home", "DC", "End", "BSpace", "0", "Enter"});
  EXPECT_EQ(pane.waitForStatus(), 0);
  EXPECT_TRUE(pane.modesRestored());
  screen = pane.capture();
  EXPECT_NE(screen.find("BEFORE-MARKER"), std::string::npos) << "main screen not restored";
  EXPECT_EQ(screen.find("U m b r a r i u m"), std::string::npos);
}

// NO_COLOR: the same screen without a colour; TERM=dumb: the plain rows of
// a pipe, on the terminal's own screen.
TEST_F(AtATerminal, NoColorAndTheDumbTerminal) {
  {
    TempFolder folder("tty-nocolor");
    TmuxPane pane(folder.path(), 100, 30, "NO_COLOR=1");
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.waitForText("Your Choice = ?")) << pane.capture();
    const std::string screen = pane.capture(true);
    EXPECT_EQ(screen.rfind("\n             U m b r a r i u m\n", 0), 0u) << screen;
    EXPECT_EQ(screen.find("\x1b["), std::string::npos) << "colour on the screen: " << screen;
    pane.sendKeys({"0", "Enter"});
    EXPECT_EQ(pane.waitForStatus(), 0);
    EXPECT_TRUE(pane.modesRestored());
  }
  {
    TempFolder folder("tty-dumb");
    TmuxPane pane(folder.path(), 100, 30, "TERM=dumb");
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.waitForText("Your Choice = ?")) << pane.capture();
    pane.sendKeys({"0", "Enter"});
    EXPECT_EQ(pane.waitForStatus(), 0);
    const std::string screen = pane.capture(true);
    // Not on the alternate screen, not cleared: the rows follow the line
    // before the program, uncoloured, and stay after it.
    EXPECT_NE(screen.find("BEFORE-MARKER\n\n             U m b r a r i u m\n"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("  Your Choice = ? 0\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("\x1b["), std::string::npos) << screen;
    EXPECT_TRUE(pane.modesRestored());
  }
}

TEST_F(AtATerminal, CtrlCAndSigtermGiveTheTerminalBack) {
  {
    TempFolder folder("tty-ctrlc");
    TmuxPane pane(folder.path(), 100, 30);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.waitForText("Your Choice = ?"));
    pane.sendKeys({"1", "2", "C-c"});
    EXPECT_EQ(pane.waitForStatus(), 130);
    EXPECT_TRUE(pane.modesRestored());
    EXPECT_NE(pane.capture().find("BEFORE-MARKER"), std::string::npos);
  }
  {
    TempFolder folder("tty-sigterm");
    TmuxPane pane(folder.path(), 100, 30);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.waitForText("Your Choice = ?"));
    ASSERT_EQ(::kill(pane.programPid(), SIGTERM), 0);
    EXPECT_EQ(pane.waitForStatus(), 128 + SIGTERM);
    EXPECT_TRUE(pane.modesRestored());
    EXPECT_NE(pane.capture().find("BEFORE-MARKER"), std::string::npos);
  }
}

// A byte that is not valid UTF-8 is ignored alone: a stray continuation
// byte, or a lead byte without all its continuation bytes, does not swallow
// the digits typed after it.
TEST_F(AtATerminal, AnInvalidUtf8ByteCostsOnlyItself) {
  TempFolder folder("tty-utf8");
  TmuxPane pane(folder.path(), 100, 30);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitForText("Your Choice = ?"));
  // 99999 and Enter among them.
  pane.sendKeys({"-H", "80", "e2", "39", "39", "f0", "9f", "39", "39", "39", "0d"});

  EXPECT_TRUE(pane.waitForText("Overflow")) << pane.capture();
  pane.sendKeys({"0", "Enter"});
  EXPECT_EQ(pane.waitForStatus(), 0);
}

// Every other signal that ends the program gives the terminal back and ends
// it with status 128 + the signal's number.
TEST_F(AtATerminal, SignalsThatEndTheProgramGiveTheTerminalBack) {
  for (const int signalNumber :
       {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    TempFolder folder("tty-signal");
    TmuxPane pane(folder.path(), 100, 30);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.waitForText("Your Choice = ?"));
    ASSERT_EQ(::kill(pane.programPid(), signalNumber), 0);
    EXPECT_EQ(pane.waitForStatus(), 128 + signalNumber);
    EXPECT_TRUE(pane.modesRestored());
    EXPECT_NE(pane.capture().find("BEFORE-MARKER"), std::string::npos);
  }
}

// Option 4 between two series: SIGTERM keeps the list of the series asked.
TEST_F(AtATerminal, SigtermAtAPromptKeepsTheListFile) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  TempFolder folder("tty-keep");
  folder.copyProjectCanon();
  TmuxPane pane(folder.path(), 100, 30);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitForText("Your Choice = ?"));
  pane.sendKeys({"4", "Enter", "Y", "Enter", "SAROS", "Enter", "130", "Enter"});
  ASSERT_TRUE(pane.waitFor(
      [&] {
        const std::string screen = pane.capture();
        return screen.find("Saros No. 130") != std::string::npos &&
               screen.find("(999 to Stop) = ?") != std::string::npos;
      },
      "the list of Saros 130 and the next question"))
      << pane.capture();
  ASSERT_EQ(::kill(pane.programPid(), SIGTERM), 0);
  EXPECT_EQ(pane.waitForStatus(), 128 + SIGTERM);
  EXPECT_TRUE(pane.modesRestored());
  const std::string list = readBytes(folder.path() / "SAROS.TXT");
  EXPECT_NE(list.find("Saros No. 130"), std::string::npos) << list;
  EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".SAROS", 0), 0u) << "temporary left";
  }
}

TEST_F(AtATerminal, AMissingCanonFileStopsAfterAKeyAndTheReasonStaysOnTheScreen) {
  TempFolder folder("tty-missing");
  TmuxPane pane(folder.path(), 100, 30);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitForText("Your Choice = ?"));
  pane.sendKeys(
      {"1", "Enter", "2007", "Enter", "2007", "Enter", "U", "Enter", "A", "Enter", "N", "Enter"});
  ASSERT_TRUE(pane.waitForText("Hit any key to return to system")) << pane.capture();
  EXPECT_NE(pane.capture().find("File not found\nHit any key to return to system\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder.path() / "status.txt"));  // waiting for the key
  pane.sendKeys({"q"});
  EXPECT_EQ(pane.waitForStatus(), 1);
  EXPECT_TRUE(pane.modesRestored());
  const std::string screen = pane.capture();
  std::string joined = screen;  // the pane wraps the long line
  std::erase(joined, '\n');
  EXPECT_NE(joined.find("BEFORE-MARKERumbrarium: File not found: TENEBRA.TXT in " +
                        folder.path().string() + " (No such file or directory)"),
            std::string::npos)
      << screen;
}

TEST_F(AtATerminal, ATerminalSmallerThan80By25GetsOneLineAndANonZeroStatus) {
  TempFolder folder("tty-small");
  TmuxPane pane(folder.path(), 70, 20);
  ASSERT_TRUE(pane.started());
  EXPECT_EQ(pane.waitForStatus(), 1);
  EXPECT_TRUE(pane.modesRestored());
  const std::string screen = pane.capture();
  EXPECT_NE(screen.find("Umbrarium needs an 80 x 25 terminal; this one is 70 x 20."),
            std::string::npos)
      << screen;
}

}  // namespace
