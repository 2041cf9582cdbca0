#include "console/signals.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/atomic_file.h"

namespace umbrarium::console::signals {

namespace {

constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
constexpr int kTerminalSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// What the handlers reach. A handler can only reach process-wide state, so
// this is the one place of the program where state lives outside an object;
// the objects above set it and clear it.
volatile std::sig_atomic_t gTerminalTaken = 0;
volatile std::sig_atomic_t gWaiting = 0;
volatile std::sig_atomic_t gEndingSignal = 0;
volatile std::sig_atomic_t gRedraw = 0;
termios gSavedModes{};
termios gRawModes{};

void writeAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void giveTerminalBack() {
  if (gTerminalTaken == 0) return;
  writeAll(kGiveBackSequence, sizeof kGiveBackSequence - 1);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSavedModes);
}

void setDefault(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

extern "C" void onEndingSignal(int signalNumber) {
  const int savedErrno = errno;
  const bool keepsWork =
      signalNumber == SIGINT || signalNumber == SIGTERM || signalNumber == SIGHUP;
  if (keepsWork && gWaiting != 0 && gEndingSignal == 0) {
    gEndingSignal = signalNumber;  // the front end ends the program
    errno = savedErrno;
    return;
  }
  giveTerminalBack();
  files::removePendingTemporaryFiles();
  // Signals whose default action dumps core end with the status instead.
  if (signalNumber == SIGQUIT || signalNumber == SIGXCPU || signalNumber == SIGXFSZ) {
    ::_exit(128 + signalNumber);
  }
  // The signal again, by its default action, once this handler returns (it
  // is blocked until then): the parent sees the process ended by it.
  setDefault(signalNumber);
  ::raise(signalNumber);
  errno = savedErrno;
}

extern "C" void onTerminalSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGTSTP) {
    giveTerminalBack();
    // Stop by the default action; the handler comes back after SIGCONT.
    struct sigaction own {};
    ::sigaction(SIGTSTP, nullptr, &own);
    setDefault(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
    ::sigaction(SIGTSTP, &own, nullptr);
  } else if (signalNumber == SIGCONT) {
    if (gTerminalTaken != 0) {
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRawModes);
      writeAll(kTakeSequence, sizeof kTakeSequence - 1);
    }
    gRedraw = 1;
  } else {
    gRedraw = 1;  // SIGWINCH
  }
  errno = savedErrno;
}

void install(int signalNumber, void (*handler)(int), struct sigaction& previous, bool& installed) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for an answer returns with EINTR, so that
  // the front end sees what the signal asked for.
  action.sa_flags = 0;
  installed = ::sigaction(signalNumber, &action, &previous) == 0;
  if (!installed) std::perror("umbrarium: sigaction");
}

void restore(int signalNumber, const struct sigaction& previous, bool installed) {
  if (installed && ::sigaction(signalNumber, &previous, nullptr) != 0) {
    std::perror("umbrarium: sigaction");
  }
}

}  // namespace

ProgramSignals::ProgramSignals() {
  static_assert(std::size(kEndingSignals) + 1 == std::size(decltype(previous_){}));
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    install(kEndingSignals[i], onEndingSignal, previous_[i], installed_[i]);
  }
  install(SIGPIPE, SIG_IGN, previous_[std::size(kEndingSignals)],
          installed_[std::size(kEndingSignals)]);
}

ProgramSignals::~ProgramSignals() {
  restore(SIGPIPE, previous_[std::size(kEndingSignals)], installed_[std::size(kEndingSignals)]);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    restore(kEndingSignals[i], previous_[i], installed_[i]);
  }
}

TerminalSignals::TerminalSignals(const termios& saved, const termios& raw) {
  gSavedModes = saved;
  gRawModes = raw;
  gTerminalTaken = 1;
  for (std::size_t i = 0; i < std::size(kTerminalSignals); ++i) {
    install(kTerminalSignals[i], onTerminalSignal, previous_[i], installed_[i]);
  }
}

TerminalSignals::~TerminalSignals() {
  for (std::size_t i = 0; i < std::size(kTerminalSignals); ++i) {
    restore(kTerminalSignals[i], previous_[i], installed_[i]);
  }
  gTerminalTaken = 0;
}

WaitingForAnswer::WaitingForAnswer() {
  gWaiting = 1;
}

WaitingForAnswer::~WaitingForAnswer() {
  gWaiting = 0;
}

int takeEndingSignal() {
  const int signalNumber = gEndingSignal;
  gEndingSignal = 0;
  return signalNumber;
}

bool takeRedrawRequest() {
  const bool redraw = gRedraw != 0;
  gRedraw = 0;
  return redraw;
}

}  // namespace umbrarium::console::signals
