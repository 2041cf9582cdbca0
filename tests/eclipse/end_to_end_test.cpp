// Option 3 of the built program, run with the real canon: once through a
// pipe, and through a pseudo-terminal that answers the program's queries as
// four kinds of terminal would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/pseudo_terminal.h"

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

// The program run in runFolder(`name`) with `answers` piped in: its exit
// status and its output (standard output and error).
struct PipedRun {
  int status = -1;
  std::string text;
};
PipedRun runPiped(const std::string& name, const std::string& answers) {
  testing::Command command = testing::theProgram();
  command.folder = runFolder(name);
  command.input = answers;
  command.errorsIntoOutput = true;
  const testing::ProgramRun run = testing::run(command);
  return PipedRun{run.status, run.out};
}

TEST(EndToEnd, PipedRunShowsTheDataAndDrawsNothing) {
  const PipedRun run = runPiped("piped", "3\n2007\nn\ny\n*\nd\n\nm\n10.37\n99\nx\n0\n");
  ASSERT_EQ(run.status, 0);
  const std::string& text = run.text;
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

// The world map on a pipe: its labels, each once, in the order of their rows,
// and no picture.
TEST(EndToEnd, PipedWorldMapShowsItsLabelsOnly) {
  const PipedRun run = runPiped("piped-map", "3\n2007\nn\ny\n*\nw\n\nx\n0\n");
  ASSERT_EQ(run.status, 0);
  const std::string& text = run.text;
  const std::size_t map = text.find("Your Choice = ? w\n");
  ASSERT_NE(map, std::string::npos) << text;
  const std::string after = text.substr(map);
  std::size_t at = 0;
  for (const char* label :
       {"      After the drawing is completed, press the Enter key to continue\n", " 2007 Aug 28",
        "Total eclipse", "Max 10:37 UT\n", "UT  P1 07:54    U1 08:51", "P4 13:21\n", "60N\n",
        "30N", "P1", "P1\n", "U1", "U1\n", "U2", "U2\n", "0 ", "U3", "U3\n", "U4", "U4\n", "P4",
        "P4\n", "30S\n", "60S\n", "X - Exit (return to main menu)"}) {
    const std::size_t found = after.find(label, at);
    ASSERT_NE(found, std::string::npos) << label << " after " << after.substr(at);
    at = found;
  }
  EXPECT_EQ(text.find("\x1b"), std::string::npos);
  EXPECT_EQ(text.find("\xE2\xA0"), std::string::npos);
}

// The examples of the read-me's last pages, on the real canon: option 3
// offers an eclipse under its canon date, while its data give the date of
// the maximum; a typed time is moved by one day at most.
TEST(EndToEnd, TheReadMesExamplesOfDatesAndTypedTimes) {
  const PipedRun run = runPiped(
      "read-me-examples", "3\n-999\ny\n*\no\n2003\nn\ny\n*\nm\n1.19\n25.19\n47.30\n99\nx\n0\n");
  ASSERT_EQ(run.status, 0);
  const std::string& text = run.text;
  EXPECT_NE(text.find("              -999 March 14\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    Maximum of the eclipse          22:39    197      -999 Mar 13"),
            std::string::npos);
  EXPECT_NE(text.find("    First contact with the umbra    23:33"), std::string::npos);
  EXPECT_NE(text.find("    Maximum of the eclipse          01:19"), std::string::npos);
  // 1.19 and 25.19 are the same instant, the maximum; 47.30 is moved back
  // one day only, to 22 hours after it, far from the shadow (the magnitudes
  // overflow their fields).
  const auto answerTo = [&](const std::string& typed) {
    const std::string question = "(99 to return to menu)  = ? " + typed + "\n";
    const std::size_t at = text.find(question);
    return at == std::string::npos ? std::string() : text.substr(at + question.size(), 120);
  };
  ASSERT_NE(answerTo("1.19").find("\n    magnitude in umbra        1.0180\n"), std::string::npos)
      << text;
  EXPECT_EQ(answerTo("25.19"), answerTo("1.19"));
  EXPECT_NE(answerTo("47.30").find("\n    magnitude in umbra       %-18.6955\n"), std::string::npos)
      << answerTo("47.30");
}

using testing::PseudoTerminal;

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

// The queries the program sends at the start of the pause before the
// drawing: the Kitty graphics query, the text area in pixels, the largest
// Sixel image, the device attributes. The Linux console is asked the text
// area and the device attributes only.
const std::string kQueries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[?2;1;0S\x1b[c";
const std::string kLinuxConsoleQueries = "\x1b[14t\x1b[c";

// The braille cells on the screen emulator.
int brailleCells(const std::string& screen) {
  int count = 0;
  for (std::size_t at = screen.find("\xE2"); at != std::string::npos;
       at = screen.find("\xE2", at + 1)) {
    const auto second = static_cast<unsigned char>(screen[at + 1]);
    if (second >= 0xA0 && second <= 0xA3) ++count;
  }
  return count;
}

// Each kind of terminal answers the queries its own way and gets its own
// picture after the pause, once its answer is in (the pause's three
// seconds are checked in picture_pause_test.cpp, as the console gives them
// to the terminal); resized, it gets the picture again at the new size;
// left, a Kitty image is deleted.
TEST(EndToEnd, EachKindOfTerminalGetsItsPictureAtTheEndOfThePause) {
  enum class Expect { Kitty, Sixel, Cells, Strokes };
  struct Kind {
    const char* name;
    std::string replies;
    Expect picture;
    std::string start;  // how the picture begins in the output
    const char* term = "xterm-256color";
  };
  const Kind kinds[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;800;1280t\x1b[?62;22c", Expect::Kitty,
       "\x1b[1;1H\x1b_Ga=T,f=24,o=z,s=1024,v=768,i=1867,C=1,q=2,m=1;"},
      {"xterm with Sixel", "\x1b[4;400;720t\x1b[?63;1;2;4;6;9;15;22c", Expect::Sixel,
       "\x1b[?80h\x1b[1;1H\x1bP0;0;0q\"1;1;512;384#"},
      {"plain terminal", "\x1b[?1;2c", Expect::Cells, "\x1b[1;1H"},
      {"terminal that answers nothing", "", Expect::Cells, "\x1b[1;1H"},
      // Its fonts have no braille patterns.
      {"Linux console", "\x1b[?6c", Expect::Strokes, "\x1b[1;1H", "linux"},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    PseudoTerminal terminal(runFolder("pty_kind"), kind.term);
    terminal.replies = kind.replies;
    runThroughOption3(terminal);
    ASSERT_TRUE(terminal.waitForOutput("press the Enter key to continue"));
    // The Linux console is not asked about Kitty graphics: it would print
    // the query.
    const std::string sent = kind.picture == Expect::Strokes ? kLinuxConsoleQueries : kQueries;
    ASSERT_TRUE(terminal.waitForOutput(sent));
    const std::size_t queries = terminal.output().find(sent);
    EXPECT_EQ(terminal.output().find("a=q") != std::string::npos, kind.picture != Expect::Strokes);
    EXPECT_EQ(terminal.output().find("\x1b[?2;1;0S") != std::string::npos,
              kind.picture != Expect::Strokes);
    // The queries go out with the notice, at the start of the pause.
    EXPECT_EQ(terminal.output().rfind("press the Enter key to continue", queries),
              terminal.output().rfind("press the Enter key to continue"));
    EXPECT_LT(terminal.output().find("press the Enter key to continue"), queries);
    const std::string end = kind.picture == Expect::Kitty   ? "m=0;"
                            : kind.picture == Expect::Sixel ? "\x1b[?80l"
                                                            : "\x1b[0m";
    ASSERT_TRUE(terminal.waitForOutput(kind.start, queries)) << "no picture";
    ASSERT_TRUE(terminal.waitForOutput(end, queries)) << "no picture";
    const std::size_t picture = terminal.output().find(kind.start, queries);
    ASSERT_NE(picture, std::string::npos);
    // The picture follows the answer, and is drawn for it.
    if (!kind.replies.empty()) {
      ASSERT_EQ(terminal.answeredAt().size(), 1u);
      EXPECT_GE(picture, terminal.answeredAt().front());
    }
    std::printf("%s: %zu bytes of picture\n", kind.name, terminal.output().size() - picture);
    const std::string after = terminal.output().substr(queries + sent.size());
    EXPECT_EQ(after.find("\x1b_Ga=T") != std::string::npos, kind.picture == Expect::Kitty);
    EXPECT_EQ(after.find("\x1bP0;0;0q") != std::string::npos, kind.picture == Expect::Sixel);
    const std::string screen = terminal.screen.all();
    if (kind.picture == Expect::Cells || kind.picture == Expect::Strokes) {
      // The braille or stroke picture, and its labels as text.
      EXPECT_NE(screen.find("north"), std::string::npos) << screen;
      EXPECT_NE(terminal.screen.row(2).find("2007 Aug 28"), std::string::npos) << screen;
      EXPECT_NE(terminal.screen.row(2).find("Magn. 1.4759"), std::string::npos) << screen;
      std::printf("%d braille cells; the picture as the terminal shows it:\n%s",
                  brailleCells(screen), screen.c_str());
      if (kind.picture == Expect::Cells) {
        EXPECT_GT(brailleCells(screen), 150);
      } else {
        EXPECT_EQ(brailleCells(screen), 0);
        EXPECT_GT(std::count(screen.begin(), screen.end(), '-'), 60);
        EXPECT_GT(std::count(screen.begin(), screen.end(), '|'), 20);
      }
    } else {
      // The labels are in the image, not on the text screen.
      EXPECT_EQ(brailleCells(screen), 0);
      EXPECT_EQ(screen.find("north"), std::string::npos) << screen;
    }
    if (kind.picture == Expect::Sixel) {
      const std::size_t start = terminal.output().find("\x1bP0;0;0q", queries);
      const std::size_t end = terminal.output().find("\x1b\\", start);
      ASSERT_NE(end, std::string::npos);
      std::ofstream(fs::path(UMBRARIUM_BINARY_DIR) / "eclipse_2007_08_28.sixel", std::ios::binary)
          << terminal.output().substr(start, end + 2 - start);
    }

    // A larger window whose pixels the terminal driver knows: the picture
    // again, at its size (the braille picture again in its cells).
    const std::size_t before = terminal.output().size();
    terminal.resize(1600, 1000);
    const std::string again = kind.picture == Expect::Kitty   ? "s=1280,v=960,i=1867"
                              : kind.picture == Expect::Sixel ? "\"1;1;1280;960"
                                                              : "\x1b[24;1H";
    EXPECT_TRUE(terminal.waitForOutput(again, before));
    if (kind.picture == Expect::Kitty) {
      EXPECT_NE(terminal.output().find("\x1b_Ga=d,d=I,i=1867", before), std::string::npos);
    }

    const std::size_t shown = terminal.output().size();
    terminal.send("\r");
    leaveOption3(terminal);
    EXPECT_EQ(terminal.queriesAnswered, kind.replies.empty() ? 0 : 1);
    const std::size_t deletion = terminal.output().find("\x1b_Ga=d,d=I,i=1867", shown);
    EXPECT_EQ(deletion != std::string::npos, kind.picture == Expect::Kitty);
  }
}

// The width and height of the first Sixel image after `from`, from its
// raster attributes; 0 x 0 when there is none.
std::pair<int, int> sixelSize(const std::string& output, std::size_t from) {
  const std::string start = "\x1bP0;0;0q\"1;1;";
  const std::size_t image = output.find(start, from);
  if (image == std::string::npos) return {0, 0};
  std::istringstream attributes(output.substr(image + start.size(), 20));
  int width = 0, height = 0;
  char separator = 0;
  attributes >> width >> separator >> height;
  return {width, height};
}

// xterm at font size 20: its text area of 1364 x 829 pixels is past the
// largest Sixel image it shows (here 1000 x 1000), and it shows nothing for
// a larger one. The picture stays within it, 4:3; resized, the terminal is
// asked again and the picture follows its new answer.
TEST(EndToEnd, ASixelPictureStaysWithinTheTerminalsLargestImage) {
  PseudoTerminal terminal(runFolder("pty_sixel_limit"));
  terminal.replies = "\x1b[4;829;1364t\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;22c";
  runThroughOption3(terminal);
  ASSERT_TRUE(terminal.waitForOutput(kQueries));
  const std::size_t queries = terminal.output().find(kQueries);
  ASSERT_TRUE(terminal.waitForOutput("\x1b[?80l", queries)) << "no picture";
  const auto [width, height] = sixelSize(terminal.output(), queries);
  std::printf("Sixel image %d x %d\n", width, height);
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 1000);
  EXPECT_LE(height, 1000);
  EXPECT_EQ(width * 3, height * 4);
  EXPECT_EQ(width % 4, 0);

  const std::size_t before = terminal.output().size();
  terminal.resize(1600, 1000);
  ASSERT_TRUE(terminal.waitForOutput("\x1b[?2;1;0S", before));
  EXPECT_EQ(sixelSize(terminal.output(), before), std::make_pair(1000, 750));
  const std::size_t asked = terminal.output().find("\x1b[?2;1;0S", before);
  terminal.send("\x1b[?2;0;1200;1000S");
  ASSERT_TRUE(terminal.waitForOutput("\"1;1;", asked));
  EXPECT_EQ(sixelSize(terminal.output(), asked), std::make_pair(1200, 900));
  terminal.send("\r");
  leaveOption3(terminal);
}

TEST(EndToEnd, EnterDuringThePauseIsKeptAndEndsTheDrawingOnceShown) {
  PseudoTerminal terminal(runFolder("pty_enter_during_pause"));
  terminal.replies = "\x1b[?62;4;22c";
  runThroughOption3(terminal);
  // Enter typed while the notice is shown: it ends the pause, the terminal's
  // reply to the query comes after it, and the Enter still closes the drawing.
  ASSERT_TRUE(terminal.waitForOutput("press the Enter key to continue"));
  terminal.send("\r");
  leaveOption3(terminal);
  EXPECT_EQ(terminal.queriesAnswered, 1);
  EXPECT_NE(terminal.output().find("\x1bP0;0;0q"), std::string::npos);
}

// The replies to the queries of a terminal that answers only after the
// pause, once the picture is shown in cells and left: whole, in two pieces,
// or a byte at a time. They are taken out of the input wherever they are
// cut, and the answer typed next holds what was typed alone.
TEST(EndToEnd, ALateReplyNeverReachesAnAnswer) {
  const std::string reply = "\x1b[4;400;720t\x1b[?63;1;2;4;6;9;15;22c";
  std::vector<std::string> bytes;
  for (char c : reply) bytes.emplace_back(1, c);
  const std::pair<const char*, std::vector<std::string>> arrivals[] = {
      {"whole", {reply}},
      {"in two pieces", {reply.substr(0, 22), reply.substr(22)}},
      {"a byte at a time", bytes},
  };
  for (const auto& [name, pieces] : arrivals) {
    SCOPED_TRACE(name);
    PseudoTerminal terminal(runFolder("pty_late_reply"));
    runThroughOption3(terminal);
    ASSERT_TRUE(terminal.waitForOutput(kQueries));
    // The braille picture, after the pause, with no reply.
    ASSERT_TRUE(terminal.waitForOutput("\x1b[24;1H", terminal.output().find(kQueries)));
    terminal.send("\r");
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
    // Each piece read before the next is sent.
    for (const std::string& piece : pieces) ASSERT_TRUE(terminal.sendAndWaitUntilRead(piece));
    terminal.send("x");
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ? x"))
        << terminal.screen.row(terminal.screen.cursorRow());
    const std::string row = terminal.screen.row(terminal.screen.cursorRow());
    EXPECT_EQ(row.substr(row.find("? ")),
              "? x" + std::string(row.size() - row.find("? ") - 3, ' '));
    terminal.send("\r");
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
    EXPECT_NE(terminal.screen.all().find("0 - Stop (exit program)"), std::string::npos)
        << terminal.screen.all();
    terminal.send("0\r");
    EXPECT_EQ(terminal.finish(), 0);
  }
}

}  // namespace
}  // namespace umbrarium::eclipse
