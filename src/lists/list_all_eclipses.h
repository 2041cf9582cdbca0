#pragma once

namespace umbrarium::console {
class Console;
}

namespace umbrarium::lists {

// Option 1: the list of all eclipses of a period.
void listAllEclipses(console::Console& console);

}  // namespace umbrarium::lists
