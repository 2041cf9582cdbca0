#include "readme/readme_pages.h"

#include "console/console.h"

namespace umbrarium::readme {

void showReadMePages(console::Console& console) {
  console.writeLine("  This option is not available yet.");
}

}  // namespace umbrarium::readme
