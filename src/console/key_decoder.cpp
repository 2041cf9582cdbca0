#include "console/key_decoder.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "console/cp437.h"

namespace umbrarium::console {

namespace {

constexpr char kEscape = '\x1b';

// A row of kKeySequences that matches whatever parameters come.
constexpr std::string_view kAnyParameters = "*";

// The escape sequences of the keys that edit an answer, as xterm, VT220,
// rxvt, the Linux console and kitty send them: ESC [ (CSI) or ESC O (SS3),
// which read alike here, then parameter bytes and a final byte. A row gives
// the first parameter (up to ';' or ':') and the final byte. Every other
// sequence (Up and Down, Insert, Page Up and Page Down, the function keys,
// kitty's other keys) is a key the console ignores.
struct KeySequence {
  std::string_view firstParameter;
  char final;
  KeyCode code;
};

constexpr KeySequence kKeySequences[] = {
    // xterm's cursor keys, CSI or SS3, also with modifiers (CSI 1;5C).
    {kAnyParameters, 'C', KeyCode::Right},
    {kAnyParameters, 'D', KeyCode::Left},
    {kAnyParameters, 'H', KeyCode::Home},
    {kAnyParameters, 'F', KeyCode::End},
    // VT220 and the Linux console (Find, Select, Remove), rxvt (7 and 8).
    {"1", '~', KeyCode::Home},
    {"7", '~', KeyCode::Home},
    {"4", '~', KeyCode::End},
    {"8", '~', KeyCode::End},
    {"3", '~', KeyCode::Delete},
    // kitty's keys by number (CSI number u): Enter and Backspace, then the
    // keypad's Enter, Left, Right, Home, End and Delete.
    {"13", 'u', KeyCode::Enter},
    {"127", 'u', KeyCode::Backspace},
    {"57414", 'u', KeyCode::Enter},
    {"57417", 'u', KeyCode::Left},
    {"57418", 'u', KeyCode::Right},
    {"57423", 'u', KeyCode::Home},
    {"57424", 'u', KeyCode::End},
    {"57426", 'u', KeyCode::Delete},
};

// The replies to the picture queries that come as ESC [ sequences: how
// their parameters begin and their final byte. The device attributes, the
// text area in pixels, and the largest Sixel image (XTSMGRAPHICS). Kitty's
// reply is an APC string (kittyReply).
struct ReplyForm {
  std::string_view parametersStart;
  char final;
};

constexpr ReplyForm kReplyForms[] = {{"?", 'c'}, {"4;", 't'}, {"?", 'S'}};

// kitty's modifiers: the sum of these, plus 1.
constexpr long kShift = 1, kControl = 4, kCapsLock = 64, kNumLock = 128;

bool isParameterByte(char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool isFinalByte(char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The first input of some bytes and how many bytes it takes; a length of 0
// when they begin a sequence that more bytes will finish. Bytes that mean
// nothing (a key released) give no input.
struct Decoded {
  std::size_t length = 0;
  std::optional<TerminalInput> input;
};

constexpr Decoded kUnfinished{};

Decoded decoded(std::size_t length, Key key) {
  return {length, TerminalInput{TerminalInput::Kind::Key, key, {}}};
}

Decoded decoded(std::size_t length, KeyCode code) {
  return decoded(length, Key{code, 0});
}

// A character typed: its code page 437 byte, or '?' with the character
// itself when the code page lacks it. A control character is no character.
Key characterKey(char32_t character) {
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return Key{KeyCode::Other, 0};
  const char code = cp437OfUnicode(character);
  if (code != 0) return Key{KeyCode::Character, code};
  return Key{KeyCode::Character, '?', character};
}

// A key of one byte: the control keys, or an ASCII character.
Decoded singleByteKey(unsigned char byte) {
  switch (byte) {
    case 3:
      return decoded(1, KeyCode::Interrupt);
    case 4:
      return decoded(1, KeyCode::EndOfInput);
    case 26:
      return {1, TerminalInput{TerminalInput::Kind::Suspend, {}, {}}};
    case '\r':
    case '\n':
      return decoded(1, KeyCode::Enter);
    case 8:
    case 127:
      return decoded(1, KeyCode::Backspace);
    default:
      break;
  }
  if (byte < 0x20) return decoded(1, KeyCode::Other);
  return decoded(1, characterKey(byte));
}

// A character typed in UTF-8, its first byte at the start of `bytes`. A C1
// control is ignored. A byte that cannot start a character, or a lead byte
// not followed by its continuation bytes, is ignored alone: the bytes after
// it are read anew.
Decoded utf8Key(std::string_view bytes, bool whole) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead >= 0xF5   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
  if (length == 0) return decoded(1, KeyCode::Other);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return whole ? decoded(i, KeyCode::Other) : kUnfinished;
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return decoded(i, KeyCode::Other);
  }
  const std::u32string typed = typedCharacters(bytes.substr(0, length));
  if (typed.size() != 1 || typed[0] == U'?') return decoded(length, KeyCode::Other);
  return decoded(length, characterKey(typed[0]));
}

// The number that begins field `index` of the parameters (fields are parted
// by ';', their sub-fields by ':'): `absent` for an empty or missing field,
// -1 for one that is not a number. Values are capped past Unicode's range.
long parameterNumber(std::string_view parameters, std::size_t index, long absent) {
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t semicolon = parameters.find(';');
    if (semicolon == std::string_view::npos) return absent;
    parameters.remove_prefix(semicolon + 1);
  }
  const std::string_view field = parameters.substr(0, parameters.find_first_of(";:"));
  if (field.empty()) return absent;
  long value = 0;
  for (const char digit : field) {
    if (digit < '0' || digit > '9') return -1;
    value = std::min(value * 10 + (digit - '0'), 0x110000L);
  }
  return value;
}

// kitty's event type, after the modifiers (CSI 1;1:3C): 3 is a key
// released, which does nothing.
bool released(std::string_view parameters) {
  const std::size_t semicolon = parameters.find(';');
  if (semicolon == std::string_view::npos) return false;
  std::string_view modifiers = parameters.substr(semicolon + 1);
  modifiers = modifiers.substr(0, modifiers.find(';'));
  const std::size_t colon = modifiers.find(':');
  return colon != std::string_view::npos && modifiers.substr(colon + 1) == "3";
}

// kitty's key by its Unicode code point (CSI code ; modifiers ; text u),
// for a code kKeySequences does not hold: Ctrl-C, Ctrl-D and Ctrl-Z as they
// are in one byte; a character typed with no modifier but Num Lock, or with
// Shift or Caps Lock when the text it gives is sent; else a key the console
// ignores, as are kitty's other functional keys (its private-use codes).
TerminalInput unicodeKey(std::string_view parameters) {
  const long code = parameterNumber(parameters, 0, -1);
  const long modifiers = std::max(parameterNumber(parameters, 1, 1) - 1, 0L) & ~kNumLock;
  const long text = parameterNumber(parameters, 2, -1);
  if (modifiers == kControl && (code == 'c' || code == 'd' || code == 'z')) {
    return singleByteKey(static_cast<unsigned char>(code - 'a' + 1)).input.value();
  }
  long character = -1;
  if (modifiers == 0) character = code;
  if ((modifiers & ~(kShift | kCapsLock)) == 0 && text >= 0) character = text;
  const bool privateUse = character >= 0xE000 && character <= 0xF8FF;
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (character < 0 || character >= 0x110000 || privateUse || surrogate) {
    return TerminalInput{TerminalInput::Kind::Key, Key{KeyCode::Other, 0}, {}};
  }
  return TerminalInput{
      TerminalInput::Kind::Key, characterKey(static_cast<char32_t>(character)), {}};
}

// The key of a whole escape sequence, ESC [ or ESC O, its parameters and
// final byte.
TerminalInput sequenceKey(bool controlSequence, std::string_view parameters, char final) {
  const std::string_view first = parameters.substr(0, parameters.find_first_of(";:"));
  for (const KeySequence& sequence : kKeySequences) {
    if (sequence.final == final &&
        (sequence.firstParameter == kAnyParameters || sequence.firstParameter == first)) {
      return TerminalInput{TerminalInput::Kind::Key, Key{sequence.code, 0}, {}};
    }
  }
  if (controlSequence && final == 'u') return unicodeKey(parameters);
  return TerminalInput{TerminalInput::Kind::Key, Key{KeyCode::Other, 0}, {}};
}

bool isReply(std::string_view parameters, char final) {
  return std::any_of(std::begin(kReplyForms), std::end(kReplyForms), [&](const ReplyForm& form) {
    return form.final == final &&
           parameters.substr(0, form.parametersStart.size()) == form.parametersStart;
  });
}

Decoded reply(std::string_view bytes) {
  return {bytes.size(), TerminalInput{TerminalInput::Kind::Reply, {}, std::string(bytes)}};
}

// The Linux console's F1 to F5: ESC [ [ A to E.
Decoded linuxFunctionKey(std::string_view bytes, bool whole) {
  if (bytes.size() < 4) return whole ? decoded(bytes.size(), KeyCode::Other) : kUnfinished;
  return decoded(isFinalByte(bytes[3]) ? 4 : 3, KeyCode::Other);
}

// ESC [ (CSI) or ESC O (SS3), parameter bytes, a final byte: a key, or a
// reply to a query. A sequence broken by another byte, or with more than
// kMostParameterBytes parameter bytes, is one key the console ignores, and
// the byte that broke it is read anew.
Decoded escapeSequenceKey(std::string_view bytes, bool whole) {
  const bool controlSequence = bytes[1] == '[';
  if (controlSequence && bytes.size() > 2 && bytes[2] == '[') {
    return linuxFunctionKey(bytes, whole);
  }
  std::size_t end = 2;
  while (end < bytes.size() && isParameterByte(bytes[end])) {
    if (end - 2 == kMostParameterBytes) return decoded(end, KeyCode::Other);
    ++end;
  }
  if (end == bytes.size()) return whole ? decoded(end, KeyCode::Other) : kUnfinished;
  const char final = bytes[end];
  if (!isFinalByte(final)) return decoded(end, KeyCode::Other);
  const std::string_view parameters = bytes.substr(2, end - 2);
  if (controlSequence && isReply(parameters, final)) return reply(bytes.substr(0, end + 1));
  if (controlSequence && released(parameters)) return {end + 1, std::nullopt};
  return {end + 1, sequenceKey(controlSequence, parameters, final)};
}

// Kitty's reply to the graphics query: ESC _ G keys ; message ESC \, within
// kLongestReply bytes. Bytes that do not end so are no reply: the ESC is a
// key of its own, and the bytes after it are read anew.
Decoded kittyReply(std::string_view bytes, bool whole) {
  if (bytes.size() < 3) return whole ? decoded(1, KeyCode::Other) : kUnfinished;
  if (bytes[2] != 'G') return decoded(1, KeyCode::Other);
  const std::size_t end = bytes.substr(0, kLongestReply).find("\x1b\\", 3);
  if (end != std::string_view::npos) return reply(bytes.substr(0, end + 2));
  if (whole || bytes.size() >= kLongestReply) return decoded(1, KeyCode::Other);
  return kUnfinished;
}

// What follows an ESC. A lone ESC is the Escape key; an ESC before any other
// byte (Escape, or Alt with a key) is a key of its own, and the key after it
// stays a key.
Decoded escapeKey(std::string_view bytes, bool whole) {
  if (bytes.size() < 2) return whole ? decoded(1, KeyCode::Other) : kUnfinished;
  switch (bytes[1]) {
    case '[':
    case 'O':
      return escapeSequenceKey(bytes, whole);
    case '_':
      return kittyReply(bytes, whole);
    default:
      return decoded(1, KeyCode::Other);
  }
}

// The first input of `bytes` (not empty); with `whole`, nothing more will
// follow them and they never stay unfinished.
Decoded decodeFirst(std::string_view bytes, bool whole) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte == kEscape) return escapeKey(bytes, whole);
  if (byte >= 0x80) return utf8Key(bytes, whole);
  return singleByteKey(byte);
}

std::vector<TerminalInput> decodeHeld(KeyDecoder& decoder, bool whole) {
  std::vector<TerminalInput> inputs;
  std::string_view rest = decoder.held;
  while (!rest.empty()) {
    Decoded first = decodeFirst(rest, whole);
    if (first.length == 0) break;
    if (first.input) inputs.push_back(std::move(*first.input));
    rest.remove_prefix(first.length);
  }
  decoder.held = std::string(rest);
  return inputs;
}

}  // namespace

std::vector<TerminalInput> decodeInput(KeyDecoder& decoder, std::string_view bytes) {
  decoder.held.append(bytes);
  return decodeHeld(decoder, false);
}

HeldInput heldInput(const KeyDecoder& decoder) {
  const std::string_view held = decoder.held;
  if (held.empty()) return HeldInput::Nothing;
  if (held[0] != kEscape) return HeldInput::KeySequence;
  if (held.size() == 1 || held[1] == '_') return HeldInput::PossibleReply;
  if (held[1] == '[' && std::all_of(held.begin() + 2, held.end(), isParameterByte)) {
    return HeldInput::PossibleReply;
  }
  return HeldInput::KeySequence;
}

std::vector<TerminalInput> flushHeldInput(KeyDecoder& decoder) {
  return decodeHeld(decoder, true);
}

}  // namespace umbrarium::console
