#pragma once

namespace umbrarium::console {
class Console;
}

namespace umbrarium::saros {

// Option 4: the members of one Saros series.
void listSarosSeries(console::Console& console);

}  // namespace umbrarium::saros
