// What the environment asks of the screen: no colours (NO_COLOR, see
// no-color.org) and the plain front end on a terminal that cannot move its
// cursor (TERM=dumb).
#pragma once

#include <string>
#include <string_view>

namespace umbrarium::console {

struct TerminalPreferences {
  bool colour = true;  // false: no colour escape sequences
  bool plain = false;  // true: the plain, piped front end even at a terminal
  // true: the Linux console (TERM "linux"), whose fonts have no braille
  // patterns: a picture in text cells is drawn with ASCII strokes.
  bool linuxConsole = false;
};

// The preferences of the environment variables NO_COLOR and TERM (null when
// unset): colour unless NO_COLOR is set to a non-empty value; plain when
// TERM is "dumb"; the Linux console when TERM is "linux" or begins with
// "linux-".
TerminalPreferences terminalPreferences(const char* noColor, const char* term);

// `output` without its colours: in every SGR sequence (ESC [ ... m) the
// foreground and background parameters (30-39, 40-49, 90-97, 100-107, and 38
// and 48 with their colour) are left out; a sequence left with nothing is
// dropped, and one that reset the attributes still does. Every other byte,
// Sixel and Kitty images included, is kept.
std::string withoutColours(std::string_view output);

}  // namespace umbrarium::console
