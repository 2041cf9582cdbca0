#include "lists/list_all_eclipses.h"

#include "console/console.h"

namespace umbrarium::lists {

void listAllEclipses(console::Console& console) {
  console.writeLine("  This option is not available yet.");
}

}  // namespace umbrarium::lists
