#pragma once

namespace umbrarium::console {
class Console;
}

namespace umbrarium::readme {

// Option 5: the eight read-me pages.
void showReadMePages(console::Console& console);

}  // namespace umbrarium::readme
