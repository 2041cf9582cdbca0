// The built program on a pseudo-terminal of 80 x 25, as the one harness of
// the tests that type at it: a screen emulator follows what it draws, and
// answers are sent when the screen shows what they answer. The program leads
// its own session on the terminal, as under `tmux new 'umbrarium'`, `ssh -t`
// or `xterm -e`, or runs as a job under a shell. Every wait ends on what the
// program shows, or after a generous limit; none of them measures the
// program's speed.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace umbrarium::testing {

// The screen of an 80 x 25 terminal as far as the program uses it: cursor
// positioning, clearing, colours (ignored) and UTF-8 text; device control
// strings (Sixel images) and application program commands (Kitty images)
// are skipped.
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
  enum class State { Text, Escape, Csi, String, StringEscape };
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

  std::array<std::array<std::string, 80>, 25> cells_;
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

// The program on a pseudo-terminal of 80 x 25 (its pixel fields unset, as
// many terminals leave them), started in `folder` with TERM=`term`;
// `inChild` runs in the program's process just before the program starts.
class PseudoTerminal {
 public:
  explicit PseudoTerminal(const std::filesystem::path& folder, const char* term = "xterm-256color",
                          const std::function<void()>& inChild = {},
                          Session session = Session::Leader) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int slave = -1;
    int programPid[2] = {-1, -1};  // the shell tells the program's pid
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0 || ::pipe(programPid) != 0) {
      return;
    }
    ::tcgetattr(slave, &modesBefore_);
    child_ = ::fork();
    if (child_ == 0) {
      ::close(master_);
      ::close(programPid[0]);
      if (::login_tty(slave) != 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", term, 1);
      if (session == Session::UnderShell) runAsJob(programPid[1], inChild);
      if (inChild) inChild();
      ::execl(UMBRARIUM_PROGRAM, UMBRARIUM_PROGRAM, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(slave);
    ::close(programPid[1]);
    programPid_ = child_;
    if (session == Session::UnderShell &&
        ::read(programPid[0], &programPid_, sizeof programPid_) != sizeof programPid_) {
      programPid_ = -1;
    }
    ::close(programPid[0]);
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

  bool started() const { return child_ > 0 && programPid_ > 0; }
  // The program's process.
  pid_t pid() const { return programPid_; }
  // Whether the program is stopped now.
  bool stopped() const {
    std::ifstream stat("/proc/" + std::to_string(programPid_) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return state == "T";
  }

  // Reads until the row of the cursor holds `text` and the program has
  // been quiet for a moment (it waits for a key), or 20 s pass.
  bool waitForQuestion(const std::string& text) {
    return waitUntil(
        [&] { return screen.row(screen.cursorRow()).find(text) != std::string::npos; });
  }
  // Reads until the condition holds with the program quiet, or 20 s pass.
  template <typename Condition>
  bool waitUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const bool more = readSome(100);
      if (!more && condition()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
    }
  }
  // Reads until the raw output holds `text` (anywhere after `from`).
  bool waitForOutput(const std::string& text, std::size_t from = 0) {
    return waitUntil([&] { return output_.find(text, from) != std::string::npos; });
  }
  void send(const std::string& keys) {
    EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Resizes the window to 80 x 25 cells of the given pixels: the program
  // gets SIGWINCH.
  void resize(int width, int height) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    size.ws_xpixel = static_cast<unsigned short>(width);
    size.ws_ypixel = static_cast<unsigned short>(height);
    EXPECT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  // The terminal's modes as the program left them before it started, and
  // now.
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
  // When the output first held `text` (after the point `from` of it).
  std::chrono::steady_clock::time_point timeOf(const std::string& text,
                                               std::size_t from = 0) const {
    const std::size_t at = output_.find(text, from);
    for (const auto& [size, time] : reads_) {
      if (at != std::string::npos && size >= at + text.size()) return time;
    }
    return std::chrono::steady_clock::time_point::max();
  }
  // Waits up to 20 s for the program to end; its status as a shell gives
  // it (128 + the signal's number for a program ended by a signal), or -1.
  int finish() {
    const int status = waitStatus();
    if (status < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The same, as waitpid gives it, or -1.
  int waitStatus() {
    if (finished_) return status_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      const bool read = readSome(50);
      if (::waitpid(child_, &status_, WNOHANG) == child_) {
        finished_ = true;
        while (readSome(50)) {
        }
        return status_;
      }
      if (!read && master_ < 0) ::usleep(50'000);
    }
    return -1;
  }
  const std::string& output() const { return output_; }
  ScreenEmulator screen;
  std::string replies;  // sent when the queries end with ESC [ c; empty: no reply at all
  int queriesAnswered = 0;

 private:
  // In the child that leads the session: the program as a job in the
  // foreground, in a process group of its own, as a shell starts it; this
  // process then waits for it and ends with its status as a shell gives it.
  [[noreturn]] static void runAsJob(int tellPid, const std::function<void()>& inChild) {
    const pid_t program = ::fork();
    if (program == 0) {
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      ::signal(SIGTTOU, SIG_DFL);
      if (inChild) inChild();
      ::execl(UMBRARIUM_PROGRAM, UMBRARIUM_PROGRAM, static_cast<char*>(nullptr));
      ::_exit(127);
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

  bool readSome(int timeoutMs) {
    if (master_ < 0) return false;
    pollfd descriptor{master_, POLLIN, 0};
    if (::poll(&descriptor, 1, timeoutMs) <= 0) return false;
    char buffer[65536];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count <= 0) {
      if (!finished_) ::usleep(static_cast<useconds_t>(timeoutMs) * 1000);  // the program ended
      return false;
    }
    const std::string bytes(buffer, static_cast<std::size_t>(count));
    output_ += bytes;
    reads_.emplace_back(output_.size(), std::chrono::steady_clock::now());
    screen.feed(bytes);
    const std::size_t query = output_.find("\x1b[c", queryFrom_);
    if (query != std::string::npos) {
      queryFrom_ = query + 3;
      if (!replies.empty()) {
        send(replies);
        ++queriesAnswered;
      }
    }
    return true;
  }

  int master_ = -1;
  pid_t child_ = -1;  // the program, or the shell that runs it
  pid_t programPid_ = -1;
  bool finished_ = false;
  int status_ = 0;
  termios modesBefore_{};
  std::string output_;
  std::vector<std::pair<std::size_t, std::chrono::steady_clock::time_point>> reads_;
  std::size_t queryFrom_ = 0;
};

}  // namespace umbrarium::testing
