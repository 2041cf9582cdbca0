// The built program on a pseudo-terminal, the one harness of the tests that
// type at it: a screen emulator follows what it draws, keys are written as
// a user types them, the terminal's answers are sent when the program asks,
// and every wait ends on what the program shows, with the program then
// waiting for a key (or stopped, or ended). A wait that does not end fails
// the test after a generous limit, with the screen and the output's end.
// The program leads its own session on the terminal, as under
// `tmux new 'umbrarium'`, `ssh -t` or `xterm -e`, or runs as a job under a
// shell.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/waiting.h"

namespace umbrarium::testing {

// The screen of a terminal as far as the program uses it: cursor
// positioning, clearing, colours (ignored) and UTF-8 text; device control
// strings (Sixel images) and application program commands (Kitty images)
// are skipped.
class ScreenEmulator {
 public:
  explicit ScreenEmulator(int rows = 25, int columns = 80)
      : rows_(rows),
        columns_(columns),
        cells_(static_cast<std::size_t>(rows), std::vector<std::string>(columns)) {
    clear();
  }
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
    for (int r = 1; r <= rows_; ++r) text += row(r) + "\n";
    return text;
  }
  int cursorRow() const { return row_; }

 private:
  enum class State { Text, Escape, Csi, String, StringEscape };
  void clear() {
    for (auto& line : cells_) std::fill(line.begin(), line.end(), " ");
  }
  void put(const std::string& character) {
    if (row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_) {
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
        state_ = c == '[' ? State::Csi : (c == 'P' || c == '_') ? State::String : State::Text;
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
      case State::String:
        if (c == 0x1b) state_ = State::StringEscape;
        break;
      case State::StringEscape:
        state_ = c == '\\' ? State::Text : State::String;
        break;
    }
  }

  int rows_, columns_;
  std::vector<std::vector<std::string>> cells_;
  int row_ = 1, column_ = 1;
  State state_ = State::Text;
  std::string parameters_, pending_;
  std::size_t expected_ = 0;
};

// The terminal modes that tell cooked from raw, equal.
inline bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

// How the program stands in the terminal's session.
enum class Session {
  // It leads the session, as under `tmux new umbrarium`: its process group
  // has no parent in the session, and the kernel discards its stops.
  Leader,
  // A shell with job control leads it and runs the program as a job of its
  // own in the foreground, so that the program can be stopped; the shell
  // waits for it to end and ends with its status.
  UnderShell,
};

// The terminal the program is started on.
struct TerminalSetup {
  std::string term = "xterm-256color";  // its TERM
  int rows = 25, columns = 80;          // its pixel fields unset, as many terminals leave them
  Session session = Session::Leader;
};

// The program (a command: arguments, folder, environment, preparation in
// the child; its input and output are the terminal) on a pseudo-terminal.
class PseudoTerminal {
 public:
  PseudoTerminal(Command command, const TerminalSetup& setup)
      : screen(setup.rows, setup.columns), rows_(setup.rows), columns_(setup.columns) {
    command.environment.emplace_back("TERM", setup.term);
    start(command, setup.session);
  }
  // The program alone in `folder`; `inChild` runs in its process just
  // before it starts.
  explicit PseudoTerminal(const std::filesystem::path& folder, const char* term = "xterm-256color",
                          const std::function<void()>& inChild = {},
                          Session session = Session::Leader)
      : PseudoTerminal(inFolder(folder, inChild), TerminalSetup{term, 25, 80, session}) {}
  ~PseudoTerminal() {
    if (child_ > 0 && !finished_) {
      if (programPid_ > 0 && programPid_ != child_) ::kill(programPid_, SIGKILL);
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (const int descriptor : {master_, end_}) {
      if (descriptor >= 0) ::close(descriptor);
    }
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool started() const { return child_ > 0 && programPid_ > 0; }
  // The program's process.
  pid_t pid() const { return programPid_; }
  // Whether the program is stopped now.
  bool stopped() const { return processState(programPid_) == 'T'; }

  // Waits until the row of the cursor holds `text`, the program waiting
  // for a key.
  bool waitForQuestion(const std::string& text) {
    return waitUntil([&] { return screen.row(screen.cursorRow()).find(text) != std::string::npos; },
                     "\"" + text + "\" on the cursor's row");
  }
  // Waits until the output holds `text` (anywhere after `from`).
  bool waitForOutput(const std::string& text, std::size_t from = 0) {
    return waitUntil([&] { return output_.find(text, from) != std::string::npos; },
                     "\"" + printable(text) + "\" in the output");
  }
  // Waits until the condition holds and the program waits for a key, is
  // stopped or has ended, with all it wrote before read and shown. After
  // the limit, the test fails with `what`, the screen and the output's end.
  template <typename Condition>
  bool waitUntil(Condition condition, const std::string& what = "the condition") {
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    for (;;) {
      readAvailable();
      if (condition() && settled()) return true;
      if (master_ < 0 || slaveClosed_) {
        if (condition()) return true;
        ADD_FAILURE() << "the terminal was closed while waiting for " << what << "\n" << seen();
        return false;
      }
      if (std::chrono::steady_clock::now() >= end) {
        ADD_FAILURE() << "waited " << kWaitLimit.count() << " s for " << what << "\n" << seen();
        return false;
      }
      // Output wakes the wait; a stop or the wait for a key is looked for.
      pollfd descriptor{master_, POLLIN, 0};
      ::poll(&descriptor, 1, static_cast<int>(kLookAgain.count()));
    }
  }

  void send(const std::string& keys) {
    EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Sends the bytes and waits until the program has read them and waits
  // for a key again (or has ended), so that what is sent next comes to it
  // in another read.
  bool sendAndWaitUntilRead(const std::string& bytes) {
    send(bytes);
    return waitUntil([] { return true; }, "the program to read \"" + printable(bytes) + "\"");
  }
  // Resizes the window to the cells it has and the given pixels: the
  // program gets SIGWINCH.
  void resize(int width, int height) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns_);
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_xpixel = static_cast<unsigned short>(width);
    size.ws_ypixel = static_cast<unsigned short>(height);
    EXPECT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  // The terminal's modes as they were before the program started, and now.
  const termios& modesBefore() const { return modesBefore_; }
  termios modesNow() const {
    termios modes{};
    EXPECT_EQ(::tcgetattr(master_, &modes), 0);
    return modes;
  }
  // Closes the terminal, as a window closed or a connection lost.
  void hangUp() {
    ::close(master_);
    master_ = -1;
  }
  // Waits for the program to end; its status as a shell gives it (128 +
  // the signal's number for a program ended by a signal), or -1.
  int finish() {
    const int status = waitStatus();
    if (status < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The same, as waitpid gives it, or -1 (and the test fails) when it does
  // not end within the limit.
  int waitStatus() {
    if (finished_) return status_;
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    for (;;) {
      readAvailable();
      if (::waitpid(child_, &status_, WNOHANG) == child_) {
        finished_ = true;
        readAvailable();  // what it wrote before it ended
        return status_;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) {
        ADD_FAILURE() << "the program did not end within " << kWaitLimit.count() << " s\n"
                      << seen();
        return -1;
      }
      std::vector<pollfd> descriptors;
      if (master_ >= 0 && !slaveClosed_) descriptors.push_back(pollfd{master_, POLLIN, 0});
      if (end_ >= 0) descriptors.push_back(pollfd{end_, POLLIN, 0});
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
      const auto timeout = end_ >= 0 ? left : std::min(left, kLookAgain);
      ::poll(descriptors.data(), descriptors.size(), static_cast<int>(timeout.count()) + 1);
    }
  }
  const std::string& output() const { return output_; }
  // The size the output had each time the terminal's answer was sent.
  const std::vector<std::size_t>& answeredAt() const { return answeredAt_; }

  ScreenEmulator screen;
  std::string replies;  // sent when the queries end with ESC [ c; empty: no reply at all
  int queriesAnswered = 0;

 private:
  static Command inFolder(const std::filesystem::path& folder,
                          const std::function<void()>& inChild) {
    Command command = theProgram();
    command.folder = folder;
    command.inChild = inChild;
    return command;
  }

  void start(const Command& command, Session session) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns_);
    size.ws_row = static_cast<unsigned short>(rows_);
    int slave = -1;
    int programPid[2] = {-1, -1};  // the shell tells the program's pid
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0 ||
        ::pipe2(programPid, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "cannot open a pseudo-terminal: " << std::strerror(errno);
      return;
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(slave, &modesBefore_);
    char name[256];
    if (::ptsname_r(master_, name, sizeof name) == 0) slaveName_ = name;
    child_ = ::fork();
    if (child_ == 0) {
      if (::login_tty(slave) != 0) stopChild("cannot take the terminal");
      if (session == Session::UnderShell) runAsJob(programPid[1], command);
      startInThisProcess(command);
    }
    ::close(slave);
    ::close(programPid[1]);
    programPid_ = child_;
    if (session == Session::UnderShell &&
        ::read(programPid[0], &programPid_, sizeof programPid_) != sizeof programPid_) {
      programPid_ = -1;
    }
    ::close(programPid[0]);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    if (child_ > 0) end_ = endOfProcess(child_);
  }

  // In the child that leads the session: the program as a job in the
  // foreground, in a process group of its own, as a shell starts it; this
  // process then waits for it and ends with its status as a shell gives it.
  [[noreturn]] static void runAsJob(int tellPid, const Command& command) {
    const pid_t program = ::fork();
    if (program == 0) {
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      ::signal(SIGTTOU, SIG_DFL);
      startInThisProcess(command);
    }
    if (program < 0) ::_exit(126);
    ::setpgid(program, program);
    if (::write(tellPid, &program, sizeof program) != sizeof program) ::_exit(126);
    ::close(tellPid);
    int status = 0;
    while (::waitpid(program, &status, 0) < 0) {
      if (errno != EINTR) ::_exit(126);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  // True when the program has read all that was sent to it and waits for
  // a key, or is stopped, or has ended, and nothing more of what it wrote
  // is to be read (a read of the terminal takes in what the kernel still
  // passes on). Its input is looked at first: a wait for a key seen after
  // the input is empty comes after the keys were read and answered.
  bool settled() {
    const char state = processState(programPid_);
    const bool ended = state == 0 || state == 'Z';
    const bool stopped = state == 'T' || state == 't';
    if (!ended && !stopped && (inputPending() || !waitsForInput(programPid_))) return false;
    return readAvailable() == 0;
  }

  // True when the terminal holds input the program has not read. The
  // terminal's other end is opened for a moment (a poll there takes in what
  // the kernel still passes on, and reads nothing); it is not kept open, so
  // that the program's end closes the terminal.
  bool inputPending() const {
    if (slaveName_.empty() || master_ < 0) return false;
    const int slave = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) return false;
    pollfd descriptor{slave, POLLIN, 0};
    const bool pending = ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & POLLIN) != 0;
    ::close(slave);
    return pending;
  }

  // Reads what the terminal holds now; the bytes read.
  std::size_t readAvailable() {
    std::size_t total = 0;
    char buffer[65536];
    while (master_ >= 0 && !slaveClosed_) {
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        // EIO: every process of the terminal has closed it.
        if (count == 0 || errno != EAGAIN) slaveClosed_ = true;
        break;
      }
      total += static_cast<std::size_t>(count);
      const std::string bytes(buffer, static_cast<std::size_t>(count));
      output_ += bytes;
      screen.feed(bytes);
      answerQueries();
    }
    return total;
  }

  void answerQueries() {
    const std::size_t query = output_.find("\x1b[c", queryFrom_);
    if (query == std::string::npos) return;
    queryFrom_ = query + 3;
    if (replies.empty()) return;
    send(replies);
    ++queriesAnswered;
    answeredAt_.push_back(output_.size());
  }

  // What was seen, for a failure: the screen and the output's end.
  std::string seen() const {
    return "The screen:\n" + screen.all() + "The output's end:\n" + printableEnd(output_);
  }

  int rows_, columns_;
  int master_ = -1;
  pid_t child_ = -1;  // the program, or the shell that runs it
  pid_t programPid_ = -1;
  int end_ = -1;           // readable when the child has ended
  std::string slaveName_;  // the terminal's other end, /dev/pts/N
  bool slaveClosed_ = false;
  bool finished_ = false;
  int status_ = 0;
  termios modesBefore_{};
  std::string output_;
  std::size_t queryFrom_ = 0;
  std::vector<std::size_t> answeredAt_;
};

}  // namespace umbrarium::testing
