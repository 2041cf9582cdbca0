#include <cstdio>
#include <exception>

#include "app/program.h"
#include "console/console.h"
#include "console/standard_terminal.h"

int main() {
  try {
    // The console gives the terminal back when it is destroyed, before any
    // message below is printed.
    umbrarium::console::Console console(umbrarium::console::makeStandardTerminal());
    return umbrarium::app::startProgram(console);
  } catch (const umbrarium::console::TerminalTooSmall& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "umbrarium: %s\n", error.what());
    return 1;
  }
}
