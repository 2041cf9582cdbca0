// The program at a terminal, run as a job by a shell, or leading the
// terminal's session (as under `tmux new 'umbrarium'`, `ssh -t host
// umbrarium` or `xterm -e umbrarium`): suspension, which the kernel discards
// in the second case, signals that end it, and the terminal closed under it.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using umbrarium::testing::PseudoTerminal;
using umbrarium::testing::readBytes;
using umbrarium::testing::sameModes;
using umbrarium::testing::WorkFolder;

constexpr const char* kEnterAlternateScreen = "\x1b[?1049h";
constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";

bool rawMode(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// Under a shell with job control, Ctrl-Z typed at a prompt, or SIGTSTP sent,
// gives the terminal back before the program stops; SIGCONT takes it again
// and redraws the whole screen, with the answer being typed.
TEST(UnderAShell, SuspendGivesTheTerminalBackAndResumeRedraws) {
  WorkFolder folder("umbrarium-tty-suspend", WorkFolder::Current::Stay);
  PseudoTerminal terminal(folder.path(), "xterm-256color", {},
                          umbrarium::testing::Session::UnderShell);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
  const std::pair<const char*, std::function<void()>> suspensions[] = {
      {"Ctrl-Z", [&] { terminal.send("\x1a"); }},
      {"SIGTSTP", [&] { ::kill(terminal.pid(), SIGTSTP); }},
  };
  for (const auto& [name, suspend] : suspensions) {
    SCOPED_TRACE(name);
    terminal.send("4");  // typed, not yet entered
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ? 4"));
    const std::size_t before = terminal.output().size();
    suspend();
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.stopped(); })) << "not stopped";
    const std::size_t givenBack = terminal.output().find(kLeaveAlternateScreen, before);
    EXPECT_NE(givenBack, std::string::npos) << "still on the alternate screen";
    EXPECT_EQ(terminal.output().find(kEnterAlternateScreen, before), std::string::npos);
    EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesBefore()));
    ASSERT_EQ(::kill(terminal.pid(), SIGCONT), 0);
    ASSERT_TRUE(terminal.waitForOutput(kEnterAlternateScreen, before));
    ASSERT_TRUE(
        terminal.waitForOutput("\x1b[2J", terminal.output().find(kEnterAlternateScreen, before)));
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ? 4")) << terminal.screen.all();
    EXPECT_NE(terminal.screen.all().find("U m b r a r i u m"), std::string::npos);
    EXPECT_TRUE(rawMode(terminal.modesNow()));
    terminal.send("\x7f");  // Backspace
    ASSERT_TRUE(terminal.waitUntil([&] {
      return terminal.screen.row(terminal.screen.cursorRow()).find("Your Choice = ? 4") ==
             std::string::npos;
    }));
  }
  terminal.send("0\r");
  EXPECT_EQ(terminal.finish(), 0);
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesBefore()));
}

// Ctrl-Z typed, or SIGTSTP sent, to a program whose process group has no
// parent in the session to resume it: the kernel discards the stop, so the
// program takes the terminal back at once and goes on as before, raw, with
// the screen drawn anew and the answer being typed still there.
TEST(SessionLeader, ASuspensionThatDoesNotHappenGivesTheTerminalBackToTheProgram) {
  const std::pair<const char*, std::function<void(PseudoTerminal&)>> suspensions[] = {
      {"Ctrl-Z", [](PseudoTerminal& terminal) { terminal.send("\x1a"); }},
      {"SIGTSTP", [](PseudoTerminal& terminal) { ::kill(terminal.pid(), SIGTSTP); }},
  };
  for (const auto& [name, suspend] : suspensions) {
    SCOPED_TRACE(name);
    WorkFolder folder("umbrarium-tty-leader", WorkFolder::Current::Stay);
    PseudoTerminal terminal(folder.path());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
    terminal.send("4");
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ? 4"));
    const std::size_t before = terminal.output().size();
    suspend(terminal);
    // Given back, then taken again and drawn anew.
    ASSERT_TRUE(terminal.waitForOutput(kLeaveAlternateScreen, before));
    const std::size_t givenBack = terminal.output().find(kLeaveAlternateScreen, before);
    ASSERT_TRUE(terminal.waitForOutput(kEnterAlternateScreen, givenBack))
        << "the terminal was not taken back";
    // The screen cleared, then drawn again.
    ASSERT_TRUE(terminal.waitForOutput("\x1b[2J",
                                       terminal.output().find(kEnterAlternateScreen, givenBack)));
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ? 4")) << terminal.screen.all();
    EXPECT_NE(terminal.screen.all().find("U m b r a r i u m"), std::string::npos);
    EXPECT_TRUE(rawMode(terminal.modesNow()));
    EXPECT_EQ(kill(terminal.pid(), 0), 0) << "the program is not running";
    // The keys still edit the answer one by one.
    terminal.send("\x7f");  // Backspace
    terminal.send("0");
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ? 0"));
    terminal.send("\r");
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesBefore()));
  }
}

// Every signal whose default action ends the program gives the terminal
// back (main screen, modes as before) and then ends the program by that
// same signal, so that the shell says "Aborted", "Segmentation fault", and
// a core is dumped where the signal dumps one (none here: the core size
// limit is 0).
TEST(SessionLeader, SignalsThatEndTheProgramGiveTheTerminalBackAndEndItByTheSignal) {
  const int signalNumbers[] = {SIGABRT,  SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,   SIGTRAP,
                               SIGSYS,   SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 7,
                               SIGRTMAX, SIGQUIT, SIGXCPU, SIGXFSZ,   SIGUSR1,  SIGTERM};
  const auto noCore = [] {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  };
  for (const int signalNumber : signalNumbers) {
    SCOPED_TRACE(std::to_string(signalNumber) + " " + strsignal(signalNumber));
    WorkFolder folder("umbrarium-tty-signal", WorkFolder::Current::Stay);
    PseudoTerminal terminal(folder.path(), "xterm-256color", noCore);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitForQuestion("Your Choice = ?"));
    ASSERT_EQ(::kill(terminal.pid(), signalNumber), 0);
    const int status = terminal.waitStatus();
    ASSERT_NE(status, -1) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    const std::string& output = terminal.output();
    EXPECT_NE(output.find(kLeaveAlternateScreen, output.rfind(kEnterAlternateScreen)),
              std::string::npos)
        << "still on the alternate screen";
    EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesBefore())) << "modes not restored";
  }
}

// The terminal closed while the program waits for Enter after a list: the
// program ends with status 129, as for SIGHUP, and keeps the list whose
// lines were all written. A hangup shows as SIGHUP and as EIO on the
// terminal; with SIGHUP blocked, EIO alone tells.
TEST(SessionLeader, AHangupAtAPromptEndsWith129AndKeepsTheList) {
  const fs::path canon = umbrarium::testing::projectCanonPath();
  if (!fs::exists(canon)) GTEST_SKIP() << "no canon file at " << canon;
  const std::pair<const char*, std::function<void()>> hangups[] = {
      {"SIGHUP and EIO", [] {}},
      {"EIO alone",
       [] {
         sigset_t hangup;
         sigemptyset(&hangup);
         sigaddset(&hangup, SIGHUP);
         ::sigprocmask(SIG_BLOCK, &hangup, nullptr);
       }},
  };
  const std::pair<const char*, const char*> dialogue[] = {
      {"Your Choice = ?", "1\r"},
      {"First year = ?", "2001\r"},
      {"Last year = ?", "2010\r"},
      {"(D) ?", "U\r"},
      {"(A) ?", "A\r"},
      {"(Y/N) ?", "Y\r"},
      {"(without extension) = ?", "HUP\r"},
  };
  const std::string golden =
      readBytes(fs::path(UMBRARIUM_SOURCE_DIR) / "tests/lists/golden/ALL-2001-2010-UT.TXT");
  for (const auto& [name, inChild] : hangups) {
    SCOPED_TRACE(name);
    WorkFolder folder("umbrarium-tty-hangup", WorkFolder::Current::Stay);
    folder.copyProjectCanon();
    PseudoTerminal terminal(folder.path(), "xterm-256color", inChild);
    ASSERT_TRUE(terminal.started());
    for (const auto& [question, answer] : dialogue) {
      ASSERT_TRUE(terminal.waitForQuestion(question)) << question << "\n" << terminal.screen.all();
      terminal.send(answer);
    }
    ASSERT_TRUE(terminal.waitForQuestion("Press the 'Enter' key to Continue"));
    terminal.hangUp();
    EXPECT_EQ(terminal.finish(), 129);
    EXPECT_EQ(folder.readFile("HUP.TXT"), golden);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      EXPECT_NE(entry.path().filename().string().rfind(".HUP", 0), 0u) << "temporary left";
    }
  }
}

}  // namespace
