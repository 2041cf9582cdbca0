#include "console/scripted_terminal.h"

namespace umbrarium::console {

ScriptedTerminal::ScriptedTerminal(bool interactive) : interactive_(interactive) {}

void ScriptedTerminal::type(std::string_view keys) {
  for (char c : keys) {
    keys_.push_back(c == '\n' ? Key{KeyCode::Enter, 0} : Key{KeyCode::Character, c});
  }
}

void ScriptedTerminal::press(Key key) {
  keys_.push_back(key);
}

void ScriptedTerminal::rowFinished(const ScreenModel& screen, int row) {
  std::string text = screen.rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  transcript_.push_back(std::move(text));
}

Key ScriptedTerminal::readKey() {
  if (keys_.empty()) return Key{KeyCode::EndOfInput, 0};
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptedTerminal::waitForKey(double /*seconds*/) {
  return !keys_.empty();
}

bool ScriptedTerminal::readLine(std::string& line) {
  if (keys_.empty()) return false;
  line.clear();
  while (!keys_.empty()) {
    const Key key = keys_.front();
    keys_.pop_front();
    if (key.code == KeyCode::Enter) break;
    if (key.code == KeyCode::Character) line += key.character;
  }
  return true;
}

}  // namespace umbrarium::console
