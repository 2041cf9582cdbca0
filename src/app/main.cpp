#include <cstdio>
#include <exception>
#include <string>

#include "app/program.h"
#include "console/console.h"
#include "console/standard_terminal.h"

int main() {
  try {
    std::string stopReason;
    bool interactive = false;
    int status = 0;
    {
      // The console gives the terminal back when it is destroyed, before
      // anything below is printed.
      umbrarium::console::Console console(umbrarium::console::makeStandardTerminal());
      interactive = console.terminal().interactive();
      status =
          umbrarium::app::startProgram(console, umbrarium::app::standardMenuOptions(), &stopReason);
    }
    // At a terminal the stop message left with the program's screen; say it
    // once more on the screen the user returns to.
    if (interactive && !stopReason.empty())
      std::fprintf(stderr, "umbrarium: %s\n", stopReason.c_str());
    return status;
  } catch (const umbrarium::console::TerminalTooSmall& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "umbrarium: %s\n", error.what());
    return 1;
  }
}
