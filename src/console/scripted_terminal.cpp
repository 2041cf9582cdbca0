/*
 * Feeds a test's scripted keys to the console from one queue and keeps a transcript of each row
 * the console finishes. type, typeUtf8 and press append to the back of the queue, and readKey and
 * readLine take from its front, so keys come out in the order they were queued.
 */
#include "console/scripted_terminal.h"

#include "console/cp437.h"
#include "graphics/cells.h"

namespace umbrarium::console {

ScriptedTerminal::ScriptedTerminal(bool interactive) : interactive_(interactive) {}

void ScriptedTerminal::type(std::string_view keys) {
  for (char c : keys) {
    keys_.push_back(c == '\n' ? Key{KeyCode::Enter, 0} : Key{KeyCode::Character, c});
  }
}

void ScriptedTerminal::typeUtf8(std::string_view keys) {
  for (const char32_t character : typedCharacters(keys)) {
    const char code = cp437OfUnicode(character);
    // A character with no code page 437 byte (cp437OfUnicode gives 0) is queued as '?' carrying
    // its code point, so readLine can still give it back in UTF-8.
    press(code != 0 ? Key{KeyCode::Character, code} : Key{KeyCode::Character, '?', character});
  }
}

void ScriptedTerminal::press(Key key) {
  keys_.push_back(key);
}

void ScriptedTerminal::rowFinished(const ScreenModel& screen, int row) {
  std::string text = screen.rowText(row);
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased and an empty string is kept.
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
  // An empty queue is the end of input: false, and `line` is left as it was.
  if (keys_.empty()) return false;
  line.clear();
  while (!keys_.empty()) {
    const Key key = keys_.front();
    keys_.pop_front();
    if (key.code == KeyCode::Enter) break;
    // Keys other than Enter and characters are dropped from the line.
    if (key.code != KeyCode::Character) continue;
    if (key.beyondCodePage != 0) {
      graphics::appendUtf8(line, key.beyondCodePage);
    } else {
      appendUtf8OfCp437(line, std::string_view(&key.character, 1));
    }
  }
  return true;
}

}  // namespace umbrarium::console
