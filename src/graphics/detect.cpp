#include "graphics/detect.h"

#include <cstdlib>
#include <vector>

namespace umbrarium::graphics {

namespace {

enum class Scan { Reply, NotReply, Incomplete };

// The numbers of a parameter list such as "62;4;22".
std::vector<int> numbersOf(std::string_view text) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
      if (value > 1000000) value = 1000000;
    } else {
      numbers.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  numbers.push_back(any ? value : 0);
  return numbers;
}

// The reply that starts at `input[at]` (an ESC), its length in `length`.
Scan scanReply(std::string_view input, std::size_t at, std::size_t& length,
               TerminalReplies& replies) {
  const std::string_view rest = input.substr(at);
  if (rest.size() < 2) return Scan::Incomplete;
  if (rest[1] == '_') {
    // APC: ESC _ G keys ; message ESC \ .
    if (rest.size() < 3) return Scan::Incomplete;
    if (rest[2] != 'G') return Scan::NotReply;
    const std::size_t end = rest.find("\x1b\\");
    if (end == std::string_view::npos) return rest.size() > 512 ? Scan::NotReply : Scan::Incomplete;
    const std::string_view body = rest.substr(3, end - 3);
    const std::size_t semicolon = body.find(';');
    if (body.substr(0, semicolon).find("i=31") != std::string_view::npos &&
        semicolon != std::string_view::npos && body.substr(semicolon + 1) == "OK") {
      replies.kittyGraphics = true;
    }
    length = end + 2;
    return Scan::Reply;
  }
  if (rest[1] != '[') return Scan::NotReply;
  // CSI: parameters, then a final byte.
  std::size_t i = 2;
  while (i < rest.size() && static_cast<unsigned char>(rest[i]) >= 0x20 &&
         static_cast<unsigned char>(rest[i]) < 0x40) {
    ++i;
  }
  if (i >= rest.size()) return i > 64 ? Scan::NotReply : Scan::Incomplete;
  const char final = rest[i];
  const std::string_view parameters = rest.substr(2, i - 2);
  if (final == 'c' && !parameters.empty() && parameters[0] == '?') {
    const std::vector<int> numbers = numbersOf(parameters.substr(1));
    // The first number is the terminal's class, not an attribute.
    for (std::size_t k = 1; k < numbers.size(); ++k) replies.sixel |= numbers[k] == 4;
    replies.complete = true;
    length = i + 1;
    return Scan::Reply;
  }
  if (final == 't' && parameters.substr(0, 2) == "4;") {
    const std::vector<int> numbers = numbersOf(parameters.substr(2));
    if (numbers.size() == 2 && numbers[0] > 0 && numbers[1] > 0) {
      replies.areaHeight = numbers[0];
      replies.areaWidth = numbers[1];
    }
    length = i + 1;
    return Scan::Reply;
  }
  if (final == 'S' && !parameters.empty() && parameters[0] == '?') {
    // XTSMGRAPHICS: item ; status ; values. Item 2 is the Sixel geometry;
    // a status other than 0 is a failure and tells nothing.
    const std::vector<int> numbers = numbersOf(parameters.substr(1));
    if (numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0 && numbers[2] > 0 &&
        numbers[3] > 0) {
      replies.sixelMaxWidth = numbers[2];
      replies.sixelMaxHeight = numbers[3];
    }
    length = i + 1;
    return Scan::Reply;
  }
  return Scan::NotReply;
}

}  // namespace

std::size_t takeReplies(std::string& input, TerminalReplies& replies) {
  std::size_t pending = 0;
  std::string keys;
  keys.reserve(input.size());
  std::size_t at = 0;
  while (at < input.size()) {
    if (input[at] != '\x1b') {
      keys += input[at++];
      continue;
    }
    std::size_t length = 0;
    switch (scanReply(input, at, length, replies)) {
      case Scan::Reply:
        at += length;
        break;
      case Scan::NotReply:
        keys += input[at++];
        break;
      case Scan::Incomplete:
        pending = input.size() - at;
        keys.append(input, at, std::string::npos);
        at = input.size();
        break;
    }
  }
  input = std::move(keys);
  return pending;
}

PictureFormat chooseFormat(const TerminalReplies& replies, bool brailleGlyphs) {
  if (replies.kittyGraphics) return PictureFormat::Kitty;
  if (replies.sixel) return PictureFormat::Sixel;
  return brailleGlyphs ? PictureFormat::Cells : PictureFormat::Strokes;
}

}  // namespace umbrarium::graphics
