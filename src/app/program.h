// The program's entry, its main menu and its exit.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace umbrarium::console {
class Console;
}

namespace umbrarium::app {

// The five options the main menu starts. The program uses the real ones;
// tests put options of their own in their place.
struct MenuOptions {
  std::function<void(console::Console&)> listAllEclipses;      // choice 1, and 6 and above
  std::function<void(console::Console&)> listVisibleEclipses;  // choice 2
  std::function<void(console::Console&)> singleEclipse;        // choice 3
  std::function<void(console::Console&)> sarosSeries;          // choice 4
  std::function<void(console::Console&)> readMePages;          // choice 5
};

// The real options, reading the canon file at `canonPath`. Option 2 keeps its
// last place in memory owned by the returned functions for the whole run.
MenuOptions standardMenuOptions(const std::filesystem::path& canonPath);

// Runs the start sequence and the main menu, with the canon file TENEBRA.TXT
// of the current folder, until the user stops or a file error stops the
// program; returns the process exit status (0 for a normal end, non-zero
// after a stop on a file error or Ctrl-C, 128 + the signal's number after a
// signal that ended the program at a prompt). Throws console::OutputFailed
// when the screen's output cannot be written.
int startProgram(console::Console& console);
// The same with the given options; after a stop on a file error the line for
// standard error (the reason shown, with the file and its folder for the
// canon file) is put in `stopReason`, in UTF-8, when one is given.
int startProgram(console::Console& console, const MenuOptions& options,
                 std::string* stopReason = nullptr);

// The exit status after Ctrl-C, as a shell reports a process ended by SIGINT.
inline constexpr int kInterruptedStatus = 130;
// The exit status after a stop on a file error.
inline constexpr int kFileErrorStatus = 1;

}  // namespace umbrarium::app
