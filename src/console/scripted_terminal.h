// A front end for in-process tests: keys come from a script, and every row
// the console finishes is kept in a transcript, so a test can read both what
// the screen shows now and everything that scrolled past.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace umbrarium::console {

class ScriptedTerminal : public Terminal {
 public:
  explicit ScriptedTerminal(bool interactive = true);

  // Queues typed characters; '\n' is the Enter key. When the script runs out
  // the console sees the end of input.
  void type(std::string_view keys);
  // Queues the characters of a UTF-8 text as a terminal delivers them, those
  // that code page 437 does not hold included; no Enter.
  void typeUtf8(std::string_view keys);
  void press(Key key);

  // On a pipe, readLine gives the keys typed up to Enter in UTF-8.

  // Rows as they were finished (line end or wrap), trailing blanks removed,
  // in code page 437 bytes. A clear adds the row the cursor was on when that
  // row holds text not yet ended, and nothing else.
  const std::vector<std::string>& transcript() const { return transcript_; }
  int bellCount() const { return bells_; }
  int clearCount() const { return clears_; }

  bool interactive() const override { return interactive_; }
  void show(const ScreenModel&) override {}
  void rowFinished(const ScreenModel& screen, int row) override;
  void cleared() override { ++clears_; }
  void bell() override { ++bells_; }
  Key readKey() override;
  bool waitForKey(double seconds) override;
  bool readLine(std::string& line) override;

 private:
  bool interactive_;
  std::deque<Key> keys_;
  std::vector<std::string> transcript_;
  int bells_ = 0;
  int clears_ = 0;
};

}  // namespace umbrarium::console
