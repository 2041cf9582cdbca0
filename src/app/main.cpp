#include "app/program.h"
#include "console/console.h"
#include "console/standard_terminal.h"

int main() {
  umbrarium::console::Console console(umbrarium::console::makeStandardTerminal());
  return umbrarium::app::startProgram(console);
}
