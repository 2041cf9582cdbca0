// The one way the tests run a program as a process: the built program, or
// another one (tmux, python3, khal, rsvg-convert, groff, the canon's
// generator...). Its arguments are a vector, with no shell between (a test
// that needs a shell runs one: `sh -c SCRIPT`). Its standard input is
// given as bytes; its standard output and error are captured apart (or the
// output goes to a file, is closed, or has a reader that stops early, as
// `> /dev/full`, `>&-` or `| head -c N` would have it); its exit status or
// the signal that ended it is reported; its working folder and environment
// can be set. Past a time limit its process group is killed and the test
// fails, saying so.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "support/waiting.h"

namespace umbrarium::testing {

// Where a program's standard output goes.
struct Output {
  enum class To { Captured, File, Closed };
  To to = To::Captured;
  std::filesystem::path file;  // To::File: opened for writing (/dev/full, say)
  // To::Captured: the reader closes its end after this many bytes, as
  // `| head -c N` does; 0: before the program starts.
  std::optional<std::size_t> readerStopsAfter;

  static Output captured() { return {}; }
  static Output toFile(std::filesystem::path path) { return {To::File, std::move(path), {}}; }
  // Started with its standard output closed, as `>&-`.
  static Output closed() { return {To::Closed, {}, {}}; }
  static Output readerStoppingAfter(std::size_t bytes) { return {To::Captured, {}, bytes}; }
};

// A program to run, and how.
struct Command {
  // The program, then its arguments; a name without a slash is looked up
  // on PATH. None: the new process runs inChild alone (a test's own code
  // in a process of its own) and ends with status 0 when it returns.
  std::vector<std::string> arguments;
  // Standard input: these bytes, then the end of the input (read from a
  // file that holds them, as `< file`).
  std::string input;
  // The working folder; empty: the test's own.
  std::filesystem::path folder;
  // Variables set in the program's environment (name, value).
  std::vector<std::pair<std::string, std::string>> environment;
  Output output;
  // Standard error on standard output, as `2>&1`.
  bool errorsIntoOutput = false;
  // Runs in the new process just before the program starts (a limit, a
  // signal mask, another user).
  std::function<void()> inChild;
  // Past this, counted from the start, the program's process group is
  // killed and the test fails.
  std::chrono::seconds timeLimit{300};
};

// The built program with `arguments`.
inline Command theProgram(std::vector<std::string> arguments = {}) {
  Command command;
  command.arguments = {UMBRARIUM_PROGRAM};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  return command;
}

// The arguments of a command as a shell would take them, for messages.
inline std::string commandText(const Command& command) {
  if (command.arguments.empty()) return "the test's own process";
  std::string text;
  for (const std::string& argument : command.arguments) {
    if (!text.empty()) text += ' ';
    const bool plain =
        !argument.empty() && argument.find_first_not_of(
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                 "0123456789-_./=:,+@%") == std::string::npos;
    if (plain) {
      text += argument;
      continue;
    }
    text += '\'';
    for (const char c : argument) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += '\'';
  }
  return text;
}

// The path of a program found on PATH, or none.
inline std::optional<std::filesystem::path> onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(end > start ? folders.substr(start, end - start) : ".") / name;
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Ends a new process whose program could not start, with status 127 and
// the reason on its standard error.
[[noreturn]] inline void stopChild(const std::string& what) {
  const std::string reason = what + ": " + std::strerror(errno) + "\n";
  if (::write(STDERR_FILENO, reason.data(), reason.size()) < 0) ::_exit(127);
  ::_exit(127);
}

// In a new process whose standard descriptors are set: the command's
// folder and environment, default signal dispositions and no signal
// blocked, its own preparation, then the program (if it has one). A
// program that cannot start ends the process with status 127 and the
// reason on standard error.
[[noreturn]] inline void startInThisProcess(const Command& command) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (signalNumber != SIGKILL && signalNumber != SIGSTOP) ::signal(signalNumber, SIG_DFL);
  }
  if (!command.folder.empty()) {
    // As a shell's cd: the folder, and PWD naming it.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(command.folder, error);
    if (::chdir(command.folder.c_str()) != 0) stopChild("cannot enter " + command.folder.string());
    ::setenv("PWD", folder.c_str(), 1);
  }
  for (const auto& [name, value] : command.environment) ::setenv(name.c_str(), value.c_str(), 1);
  if (command.inChild) command.inChild();
  if (command.arguments.empty()) ::_exit(0);
  std::vector<std::string> copies = command.arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  stopChild("cannot start " + copies.front());
}

// A descriptor that becomes readable when the process ends, or -1 where
// the kernel has none.
inline int endOfProcess(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// How a program ended.
struct ProgramRun {
  // As a shell gives it: the exit status, or 128 + N for a program ended
  // by signal N; -1 when it was killed at the time limit or did not start.
  int status = -1;
  int signalNumber = 0;  // the signal that ended it, or 0
  std::string out, err;
};

// A program started, and waited for with finish().
class Process {
 public:
  explicit Process(Command command) : command_(std::move(command)) { start(); }
  ~Process() {
    if (pid_ > 0 && !ended_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int descriptor : {out_, err_, end_}) {
      if (descriptor >= 0) ::close(descriptor);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads its output while it runs, until `enough` holds of what it has
  // written to standard output so far or it ends or `limit` passes; that
  // output. (A server's first line, say.)
  std::string outputUntil(const std::function<bool(const std::string&)>& enough,
                          std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && !ended_ && out_ >= 0 && !enough(run_.out) &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd descriptor{out_, POLLIN, 0};
      ::poll(&descriptor, 1, static_cast<int>(kLookAgain.count()));
      readAvailable();
    }
    return run_.out;
  }

  // Reads its output and errors until it ends, or until the time limit
  // (counted from its start) when the test fails; how it ended.
  ProgramRun finish() {
    if (pid_ <= 0) {
      ADD_FAILURE() << "could not start " << commandText(command_);
      return run_;
    }
    while (!ended_) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline_) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
        ADD_FAILURE() << commandText(command_) << " did not end within "
                      << command_.timeLimit.count()
                      << " s; its process group was killed. Its output's end:\n"
                      << printableEnd(run_.out) << "\nIts errors' end:\n"
                      << printableEnd(run_.err);
        run_.status = -1;
        return run_;
      }
      std::vector<pollfd> descriptors;
      for (const int descriptor : {out_, err_, end_}) {
        if (descriptor >= 0) descriptors.push_back(pollfd{descriptor, POLLIN, 0});
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now);
      // Without a descriptor for its end, the end is looked for regularly.
      const auto timeout = end_ >= 0 ? left : std::min(left, kLookAgain);
      ::poll(descriptors.data(), descriptors.size(), static_cast<int>(timeout.count()) + 1);
      readAvailable();
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        readAvailable();  // what it wrote before it ended is all in the pipes
        run_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run_.signalNumber = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      }
    }
    return run_;
  }

 private:
  void start() {
    const auto fail = [&](const char* what) {
      ADD_FAILURE() << what << " for " << commandText(command_) << ": " << std::strerror(errno);
    };
    deadline_ = std::chrono::steady_clock::now() + command_.timeLimit;
    const int input = ::memfd_create("input", MFD_CLOEXEC);
    if (input < 0 || !writeAll(input, command_.input) || ::lseek(input, 0, SEEK_SET) != 0) {
      fail("cannot hold the input");
      if (input >= 0) ::close(input);
      return;
    }
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    int outWrite = -1;
    switch (command_.output.to) {
      case Output::To::Captured:
        if (::pipe2(outPipe, O_CLOEXEC) != 0) fail("cannot make a pipe");
        outWrite = outPipe[1];
        out_ = outPipe[0];
        if (command_.output.readerStopsAfter == std::size_t{0}) closeOutput();
        break;
      case Output::To::File:
        outWrite =
            ::open(command_.output.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (outWrite < 0) fail("cannot open the output file");
        break;
      case Output::To::Closed:
        break;
    }
    if (!command_.errorsIntoOutput) {
      if (::pipe2(errPipe, O_CLOEXEC) != 0) fail("cannot make a pipe");
      err_ = errPipe[0];
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::dup2(input, STDIN_FILENO);
      if (outWrite >= 0) {
        ::dup2(outWrite, STDOUT_FILENO);
      } else {
        ::close(STDOUT_FILENO);
      }
      ::dup2(command_.errorsIntoOutput ? outWrite : errPipe[1], STDERR_FILENO);
      startInThisProcess(command_);
    }
    if (pid_ < 0) fail("cannot fork");
    if (pid_ > 0) {
      ::setpgid(pid_, pid_);  // as the child does, whichever comes first
      end_ = endOfProcess(pid_);
    }
    ::close(input);
    for (const int descriptor : {outWrite, errPipe[1]}) {
      if (descriptor >= 0) ::close(descriptor);
    }
    for (const int descriptor : {out_, err_}) {
      if (descriptor >= 0) ::fcntl(descriptor, F_SETFL, O_NONBLOCK);
    }
  }

  static bool writeAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  }

  void closeOutput() {
    ::close(out_);
    out_ = -1;
  }

  // Reads what the pipes hold now.
  void readAvailable() {
    char buffer[65536];
    while (out_ >= 0) {
      std::size_t wanted = sizeof buffer;
      if (command_.output.readerStopsAfter) {
        wanted = std::min(wanted, *command_.output.readerStopsAfter - run_.out.size());
      }
      const ssize_t count = ::read(out_, buffer, wanted);
      if (count < 0 && errno == EINTR) continue;
      if (count > 0) run_.out.append(buffer, static_cast<std::size_t>(count));
      if (count == 0 || (count < 0 && errno != EAGAIN) ||
          (command_.output.readerStopsAfter &&
           run_.out.size() >= *command_.output.readerStopsAfter)) {
        closeOutput();
      }
      if (count < 0) break;
    }
    while (err_ >= 0) {
      const ssize_t count = ::read(err_, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count > 0) run_.err.append(buffer, static_cast<std::size_t>(count));
      if (count == 0 || (count < 0 && errno != EAGAIN)) {
        ::close(err_);
        err_ = -1;
      }
      if (count <= 0) break;
    }
  }

  Command command_;
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1, end_ = -1;
  bool ended_ = false;
  std::chrono::steady_clock::time_point deadline_;
  ProgramRun run_;
};

// Runs the command to its end.
inline ProgramRun run(const Command& command) {
  return Process(command).finish();
}

}  // namespace umbrarium::testing
