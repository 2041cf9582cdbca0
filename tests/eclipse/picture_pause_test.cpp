// The pause before the drawing and the world map, as the terminal sees it:
// the notice on the screen, the terminal asked what it can show, a wait of
// three seconds for a key, then the picture until Enter. The length is the
// value the terminal is given; no clock is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "eclipse/drawing.h"
#include "graphics/picture.h"

namespace umbrarium::eclipse {
namespace {

constexpr const char* kNotice =
    "      After the drawing is completed, press the Enter key to continue";

// A scripted keyboard that notes, in order, what the console asks of the
// terminal around a picture.
class NotingTerminal : public console::ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;

  void show(const console::ScreenModel& screen) override { lastShown_ = screen; }
  void askPictureAbilities() override { events.push_back("queries"); }
  bool waitForKey(double seconds) override {
    char event[96];
    std::snprintf(event, sizeof event, "wait of %g s for a key, %s", seconds,
                  noticeShown() ? "the notice shown" : "no notice");
    events.push_back(event);
    return ScriptedTerminal::waitForKey(seconds);
  }
  void showPicture(const graphics::Picture&) override { events.push_back("picture"); }
  console::Key readKey() override {
    events.push_back("key");
    return ScriptedTerminal::readKey();
  }
  bool readLine(std::string& line) override {
    events.push_back("line");
    return ScriptedTerminal::readLine(line);
  }

  std::vector<std::string> events;

 private:
  bool noticeShown() const {
    for (int row = 1; row <= console::kScrollRows; ++row) {
      if (lastShown_.rowText(row).starts_with(kNotice)) return true;
    }
    return false;
  }
  console::ScreenModel lastShown_;
};

TEST(PauseBeforeAPicture, ThreeSecondsBegunByTheQueriesAtATerminalAndNoneOnAPipe) {
  const struct {
    const char* what;
    bool interactive;
    std::vector<std::string> events;
  } cases[] = {
      {"terminal", true, {"queries", "wait of 3 s for a key, the notice shown", "picture", "key"}},
      {"pipe", false, {"picture", "line"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = std::make_unique<NotingTerminal>(c.interactive);
    NotingTerminal& terminal = *owned;
    terminal.type("\n");
    console::Console console(std::move(owned));
    showPictureUntilEnter(console, graphics::Picture{});
    EXPECT_EQ(terminal.events, c.events);
  }
}

}  // namespace
}  // namespace umbrarium::eclipse
