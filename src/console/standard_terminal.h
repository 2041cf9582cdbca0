// The front ends of the running program.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "console/console.h"
#include "console/terminal_preferences.h"

namespace umbrarium::console {

// Standard input and output are a terminal smaller than 80 x 25; what() is
// the one line that says so.
class TerminalTooSmall : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The real terminal (raw mode, escape sequences, alternate screen) when
// standard input and standard output are both a terminal, otherwise (or
// when the preferences ask for it) the plain line-by-line front end for a
// pipe; without colour escapes when the preferences say so. The real terminal gives the terminal
// back as it found it when it is destroyed, and on every way the process
// ends by a signal (signals.h). A hangup at a prompt ends the program as
// SIGHUP does there (EndedBySignal). Throws
// TerminalTooSmall, before changing anything, for a terminal smaller than
// 80 x 25.
std::unique_ptr<Terminal> makeStandardTerminal(const TerminalPreferences& preferences = {});

// The plain front end on the given streams: answers are lines of `input`
// (UTF-8, converted to code page 437), and every finished row goes to
// `output` as UTF-8 text without trailing blanks; no escape sequence, no
// bell, no waiting. With `showQuestions` (a person at a terminal that only
// prints lines) the question is written before each answer is read, and its
// row is not written again once the answer, echoed by the terminal, ends it.
std::unique_ptr<Terminal> makePipeTerminal(std::FILE* input, std::FILE* output,
                                           bool showQuestions = false);

}  // namespace umbrarium::console
