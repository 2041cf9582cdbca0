// The program's signal handling, in one place. Handlers only use
// async-signal-safe calls (write, tcsetattr, unlink, sigaction, sigprocmask,
// raise, _exit) on the static state kept here; everything is installed and
// reset in pairs by the objects below. Every sigaction that installs or
// resets a handler is checked, with a message when it fails. Inside a handler
// nothing can be reported (the terminal may be gone), so the writes and the
// tcsetattr that give the terminal back or take it again are not checked:
// each is tried once and the handler goes on. The calls whose failure would
// change what happens next are checked: a signal whose default action cannot
// be set back ends the process with _exit(128 + its number) instead of being
// raised again, and a suspension that could not be undone is not begun.
//
// - Signals whose default action ends the program (SIGINT, SIGTERM, SIGHUP,
//   SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
//   SIGXFSZ, the faults SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP
//   and SIGSYS, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals) give the
//   terminal back when it is taken, remove the temporaries of list files
//   being written, and end the process by the same signal again with its
//   default action: the shell says "Aborted" or "Segmentation fault", and a
//   core is dumped where the signal dumps one. Their handlers run on a stack
//   of their own, so that a stack overflow still gives the terminal back.
// - SIGINT, SIGTERM and SIGHUP that arrive while the program waits for an
//   answer are only noted: the front end then throws EndedBySignal, so that
//   the program ends through its normal way out and keeps its list files.
// - SIGPIPE is ignored: a closed pipe shows as the write error EPIPE.
// - While the terminal is taken, SIGTSTP gives it back before the process
//   stops, SIGCONT takes it again and asks for a full redraw, and SIGWINCH
//   asks for a full redraw. When the stop does not happen (the kernel
//   discards it for a process group without a parent in the session to
//   resume it, as for a program that leads its session: `tmux new
//   umbrarium`, `ssh -t`, `xterm -e`), the terminal is taken again at once
//   and drawn anew.
#pragma once

#include <termios.h>

#include <csignal>

namespace umbrarium::console::signals {

// The handlers of the whole run; made once, in main.
class ProgramSignals {
 public:
  ProgramSignals();
  ~ProgramSignals();  // the previous handlers and signal stack again
  ProgramSignals(const ProgramSignals&) = delete;
  ProgramSignals& operator=(const ProgramSignals&) = delete;

 private:
  // By signal number; installed_ tells which were replaced.
  struct sigaction previous_[NSIG] {};
  bool installed_[NSIG]{};
  stack_t previousStack_{};
  bool stackInstalled_ = false;
};

// The terminal is taken (raw modes set, alternate screen shown) for the life
// of the object: the handlers give it back with `saved` and take it again
// with `raw`; suspension and resizing are handled.
class TerminalSignals {
 public:
  TerminalSignals(const termios& saved, const termios& raw);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

 private:
  struct sigaction previous_[3]{};
  bool installed_[3]{};
};

// Marks the time the program waits for an answer.
class WaitingForAnswer {
 public:
  WaitingForAnswer();
  ~WaitingForAnswer();
  WaitingForAnswer(const WaitingForAnswer&) = delete;
  WaitingForAnswer& operator=(const WaitingForAnswer&) = delete;
};

// The signal noted while waiting for an answer, or 0; taking it clears it.
int takeEndingSignal();
// True once after a resize or a resumption: the screen must be drawn anew.
bool takeRedrawRequest();

// Takes the terminal: the alternate screen, no automatic wrap at the right
// margin, cleared, cursor at the top left (no colour: the front end sets
// colours only where it may).
inline constexpr char kTakeSequence[] = "\x1b[?1049h\x1b[?7l\x1b[2J\x1b[H";
// Gives the terminal back: attributes reset, cursor shown, wrap on, main
// screen.
inline constexpr char kGiveBackSequence[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

}  // namespace umbrarium::console::signals
