#include "visibility/visible_eclipses.h"

#include "console/console.h"

namespace umbrarium::visibility {

void listVisibleEclipses(console::Console& console, PlaceMemory&) {
  console.writeLine("  This option is not available yet.");
}

}  // namespace umbrarium::visibility
