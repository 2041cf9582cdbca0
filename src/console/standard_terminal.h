// The front ends of the running program.
#pragma once

#include <memory>

#include "console/console.h"

namespace umbrarium::console {

// The real terminal (raw mode, escape sequences, alternate screen) when
// standard input is a terminal, otherwise the plain line-by-line front end
// for a pipe. The real terminal gives the terminal back as it found it when
// it is destroyed, and on every way the process ends.
std::unique_ptr<Terminal> makeStandardTerminal();

}  // namespace umbrarium::console
