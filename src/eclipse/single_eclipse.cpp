#include "eclipse/single_eclipse.h"

#include "console/console.h"

namespace umbrarium::eclipse {

void runSingleEclipseOption(console::Console& console) {
  console.writeLine("  This option is not available yet.");
}

}  // namespace umbrarium::eclipse
