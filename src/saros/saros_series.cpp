#include "saros/saros_series.h"

#include "console/console.h"

namespace umbrarium::saros {

void listSarosSeries(console::Console& console) {
  console.writeLine("  This option is not available yet.");
}

}  // namespace umbrarium::saros
