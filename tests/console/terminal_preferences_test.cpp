// NO_COLOR and TERM=dumb, and the colours taken out of the terminal's output.
#include "console/terminal_preferences.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrarium::console {
namespace {

TEST(TerminalPreferences, NoColorWhenSetAndNotEmptyPlainForTheDumbTerminal) {
  const struct {
    const char* noColor;
    const char* term;
    bool colour;
    bool plain;
    bool linuxConsole = false;
  } cases[] = {
      {nullptr, nullptr, true, false},
      {nullptr, "xterm-256color", true, false},
      {"", "xterm", true, false},
      {"1", "xterm", false, false},
      {"0", "xterm", false, false},
      {nullptr, "dumb", true, true},
      {"yes", "dumb", false, true},
      {nullptr, "dumb-ish", true, false},
      {nullptr, "linux", true, false, true},
      {nullptr, "linux-16color", true, false, true},
      {nullptr, "linuxish", true, false},
  };
  for (const auto& c : cases) {
    const TerminalPreferences preferences = terminalPreferences(c.noColor, c.term);
    EXPECT_EQ(preferences.colour, c.colour) << (c.noColor ? c.noColor : "unset");
    EXPECT_EQ(preferences.plain, c.plain) << (c.term ? c.term : "unset");
    EXPECT_EQ(preferences.linuxConsole, c.linuxConsole) << (c.term ? c.term : "unset");
  }
}

TEST(WithoutColours, LeavesOutColourParametersAndKeepsEverythingElse) {
  const struct {
    std::string output;
    std::string expected;
  } cases[] = {
      // The sequences of the screen: its clear, its colours 0 to 31.
      {"\x1b[?1049h\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[H", "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J\x1b[H"},
      {"\x1b[0;93;40mU m b r a r i u m", "\x1b[0mU m b r a r i u m"},
      {"\x1b[0;5;91;40mPlease wait", "\x1b[0;5mPlease wait"},
      {"a\x1b[93mb\x1b[0mc", "ab\x1b[0mc"},
      {"\x1b[m", "\x1b[0m"},
      // 256 and direct colours with their own parameters, and bold kept.
      {"\x1b[1;38;5;196;48;2;0;0;0mx", "\x1b[1mx"},
      {"\x1b[39;49mx", "x"},
      // Cursor moves, Sixel and Kitty images, a sequence cut at the end.
      {"\x1b[12;40H\x1b[?25l", "\x1b[12;40H\x1b[?25l"},
      {"\x1bP0;0;0q\"1;1;8;6#1;2;100;0;0#1~~\x1b\\", "\x1bP0;0;0q\"1;1;8;6#1;2;100;0;0#1~~\x1b\\"},
      {"\x1b_Ga=T,f=100;iVBORw0KGgo=\x1b\\", "\x1b_Ga=T,f=100;iVBORw0KGgo=\x1b\\"},
      {"text\x1b[0;3", "text\x1b[0;3"},
  };
  for (const auto& c : cases) EXPECT_EQ(withoutColours(c.output), c.expected) << c.output;
}

}  // namespace
}  // namespace umbrarium::console
