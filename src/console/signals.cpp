#include "console/signals.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/atomic_file.h"

namespace umbrarium::console::signals {

namespace {

// Signals whose default action ends the process, besides the real-time
// signals SIGRTMIN to SIGRTMAX (numbers known only at run time).
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
    SIGXFSZ,   SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,    SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};
constexpr int kTerminalSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// What the handlers reach. A handler can only reach process-wide state, so
// this is the one place of the program where state lives outside an object;
// the objects above set it and clear it.
volatile std::sig_atomic_t gTerminalTaken = 0;
volatile std::sig_atomic_t gWaiting = 0;
volatile std::sig_atomic_t gEndingSignal = 0;
volatile std::sig_atomic_t gRedraw = 0;
volatile std::sig_atomic_t gResumed = 0;  // SIGCONT arrived since the last SIGTSTP
termios gSavedModes{};
termios gRawModes{};
// The stack the handlers of the ending signals run on.
constexpr std::size_t kSignalStackSize = 64 * 1024;
alignas(16) char gSignalStack[kSignalStackSize];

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

// Not checked: see signals.h.
void giveTerminalBack() {
  if (gTerminalTaken == 0) return;
  writeAll(kGiveBackSequence, sizeof kGiveBackSequence - 1);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSavedModes);
}

void takeTerminalAgain() {
  if (gTerminalTaken == 0) return;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRawModes);
  writeAll(kTakeSequence, sizeof kTakeSequence - 1);
}

bool setDefault(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  return ::sigaction(signalNumber, &action, nullptr) == 0;
}

// Ends the process by the signal's default action, once the handler that
// calls this returns: the signal is blocked until then, so raising it again
// leaves it pending. The parent sees the process ended by the signal, and a
// core is dumped where the signal dumps one. (A fault would also come back
// by itself when its instruction runs again.)
void endByDefaultAction(int signalNumber) {
  if (!setDefault(signalNumber) || ::raise(signalNumber) != 0) ::_exit(128 + signalNumber);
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
  endByDefaultAction(signalNumber);
  errno = savedErrno;
}

// Gives the terminal back and stops by the default action; the handler
// comes back after SIGCONT. A stop that the kernel discards (an orphaned
// process group) brings no SIGCONT: the terminal is taken again at once.
void suspend() {
  struct sigaction own {};
  if (::sigaction(SIGTSTP, nullptr, &own) != 0) return;  // no way back after a stop
  giveTerminalBack();
  if (!setDefault(SIGTSTP)) {
    takeTerminalAgain();  // no stop is possible: go on as before
    gRedraw = 1;
    return;
  }
  gResumed = 0;
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  // The process stops here; when it is resumed, the handler of SIGCONT
  // runs before this call returns.
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::sigaction(SIGTSTP, &own, nullptr);
  if (gResumed == 0) {
    takeTerminalAgain();
    gRedraw = 1;
  }
}

extern "C" void onTerminalSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGTSTP) {
    suspend();
  } else if (signalNumber == SIGCONT) {
    gResumed = 1;
    takeTerminalAgain();
    gRedraw = 1;
  } else {
    gRedraw = 1;  // SIGWINCH
  }
  errno = savedErrno;
}

void install(int signalNumber, void (*handler)(int), int flags, struct sigaction& previous,
             bool& installed) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for an answer returns with EINTR, so that
  // the front end sees what the signal asked for.
  action.sa_flags = flags;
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
  stack_t stack{};
  stack.ss_sp = gSignalStack;
  stack.ss_size = kSignalStackSize;
  stackInstalled_ = ::sigaltstack(&stack, &previousStack_) == 0;
  if (!stackInstalled_) std::perror("umbrarium: sigaltstack");
  const auto installEnding = [this](int signalNumber) {
    install(signalNumber, onEndingSignal, SA_ONSTACK, previous_[signalNumber],
            installed_[signalNumber]);
  };
  for (const int signalNumber : kEndingSignals) installEnding(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    installEnding(signalNumber);
  }
  install(SIGPIPE, SIG_IGN, 0, previous_[SIGPIPE], installed_[SIGPIPE]);
}

ProgramSignals::~ProgramSignals() {
  for (int signalNumber = NSIG - 1; signalNumber > 0; --signalNumber) {
    restore(signalNumber, previous_[signalNumber], installed_[signalNumber]);
  }
  if (stackInstalled_ && ::sigaltstack(&previousStack_, nullptr) != 0) {
    std::perror("umbrarium: sigaltstack");
  }
}

TerminalSignals::TerminalSignals(const termios& saved, const termios& raw) {
  gSavedModes = saved;
  gRawModes = raw;
  gTerminalTaken = 1;
  for (std::size_t i = 0; i < std::size(kTerminalSignals); ++i) {
    install(kTerminalSignals[i], onTerminalSignal, 0, previous_[i], installed_[i]);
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
