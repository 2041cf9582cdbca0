// The program's entry, its main menu and its exit.
#pragma once

namespace umbrarium::console {
class Console;
}

namespace umbrarium::app {

// Runs the start sequence and the main menu until the user stops or a file
// error stops the program; returns the process exit status (0 for a normal
// end, non-zero after a stop on a file error).
int startProgram(console::Console& console);

}  // namespace umbrarium::app
