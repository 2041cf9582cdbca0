// Waiting in the tests for what a program shows or does, never for a
// length of time: a wait looks again whenever a descriptor it is given has
// something to say (a pipe of output, a folder's changes) and at short
// intervals for what only /proc tells (a process stopped, or blocked in a
// system call); past a generous limit it fails the test, saying what it
// waited for and what was seen.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace umbrarium::testing {

// How long a wait lasts before the test fails: far beyond what any step
// takes, even under the sanitizers on a busy machine. It bounds a failing
// test; a passing one never comes near it.
inline constexpr std::chrono::seconds kWaitLimit{60};

// How often a wait looks again at what no descriptor announces.
inline constexpr std::chrono::milliseconds kLookAgain{10};

// Bytes as they can be shown in a failure message: control codes as \x1b,
// \r, \n (a line feed is kept after its escape).
inline std::string printable(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (byte < 32 || byte == 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

// The last `count` bytes of a text, shown printable.
inline std::string printableEnd(const std::string& bytes, std::size_t count = 600) {
  return printable(bytes.size() > count ? bytes.substr(bytes.size() - count) : bytes);
}

// Waits until `condition` holds. It is looked at first, then whenever one
// of `signs` can be read (what is read there is only a sign that something
// happened, and is dropped) and at least every `lookAgain`. After `limit`
// the test fails with `what` and `seen()`, and the answer is false.
inline bool waitUntil(const std::function<bool()>& condition, const std::string& what,
                      std::vector<int> signs = {}, const std::function<std::string()>& seen = {},
                      std::chrono::milliseconds lookAgain = kLookAgain,
                      std::chrono::milliseconds limit = kWaitLimit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) {
      ADD_FAILURE() << "waited " << limit.count() / 1000 << " s for " << what
                    << (seen ? "; seen:\n" + seen() : std::string());
      return false;
    }
    std::vector<pollfd> descriptors;
    for (const int sign : signs) descriptors.push_back(pollfd{sign, POLLIN, 0});
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
    const int timeout = static_cast<int>(std::min(left, lookAgain).count()) + 1;
    if (::poll(descriptors.data(), descriptors.size(), timeout) <= 0) continue;
    for (const pollfd& descriptor : descriptors) {
      if (descriptor.revents == 0) continue;
      char dropped[4096];
      const ssize_t count = ::read(descriptor.fd, dropped, sizeof dropped);
      // A sign whose writers are all gone says nothing more.
      if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        std::erase(signs, descriptor.fd);
      }
    }
  }
}

// The changes to the entries of a folder (created, written, renamed in or
// out, removed), as a descriptor that wakes a wait.
class FolderChanges {
 public:
  explicit FolderChanges(const std::filesystem::path& folder)
      : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (descriptor_ < 0 || ::inotify_add_watch(descriptor_, folder.c_str(),
                                               IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO |
                                                   IN_MOVED_FROM | IN_DELETE) < 0) {
      ADD_FAILURE() << "cannot watch " << folder << ": " << std::strerror(errno);
    }
  }
  ~FolderChanges() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FolderChanges(const FolderChanges&) = delete;
  FolderChanges& operator=(const FolderChanges&) = delete;

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// ---- What /proc tells of a process ----

// The state of a process: R running, S waiting, D waiting on a device,
// T stopped, Z ended and not yet waited for; 0 when there is no such
// process.
inline char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // "pid (name) S ...": the name may hold blanks and parentheses.
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return 0;
  return line[nameEnd + 2];
}

// The system call a process waits in, and its first argument, from
// /proc/PID/syscall.
struct PendingCall {
  bool told = false;  // false: /proc does not tell
  long number = -1;   // -1: running, or not in a system call
  unsigned long firstArgument = 0;
};
inline PendingCall pendingCall(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, first;
  PendingCall call;
  if (!(file >> number)) return call;
  call.told = true;
  if (number == "running" || number == "-1" || !(file >> first)) return call;
  call.number = std::stol(number);
  call.firstArgument = std::stoul(first, nullptr, 16);
  return call;
}

// True when the process waits for input: asleep in a read of its standard
// input or in a poll or select (the only ways the program waits for a key).
// Where /proc does not tell the system call, being asleep is taken for it.
inline bool waitsForInput(pid_t pid) {
  if (processState(pid) != 'S') return false;
  const PendingCall call = pendingCall(pid);
  if (!call.told) return true;
  if (call.number == SYS_read) return call.firstArgument == 0;
  for (const long waiting : {
#ifdef SYS_poll
           static_cast<long>(SYS_poll),
#endif
#ifdef SYS_select
           static_cast<long>(SYS_select),
#endif
           static_cast<long>(SYS_ppoll), static_cast<long>(SYS_pselect6)}) {
    if (call.number == waiting) return true;
  }
  return false;
}

// True when the process is asleep in a write to `descriptor` (its reader
// does not read). Where /proc does not tell the system call, being asleep
// is taken for it.
inline bool blockedWriting(pid_t pid, int descriptor) {
  if (processState(pid) != 'S') return false;
  const PendingCall call = pendingCall(pid);
  if (!call.told) return true;
  return (call.number == SYS_write || call.number == SYS_writev) &&
         call.firstArgument == static_cast<unsigned long>(descriptor);
}

}  // namespace umbrarium::testing
