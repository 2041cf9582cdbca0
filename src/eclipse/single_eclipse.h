#pragma once

namespace umbrarium::console {
class Console;
}

namespace umbrarium::eclipse {

// Option 3: the data of one eclipse, its drawing and the magnitude at any time.
void runSingleEclipseOption(console::Console& console);

}  // namespace umbrarium::eclipse
