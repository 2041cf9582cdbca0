/*
 * Converts between code page 437 bytes and Unicode. One 128-entry table gives the characters of
 * the codes 128 to 255: unicodeOfCp437 reads it forward, cp437OfUnicode searches it backward, and
 * lower codes map to themselves. Incoming UTF-8 is decoded one character at a time by a validating
 * helper that typedCharacters and printableUtf8 share. typedCharacters keeps an answer as Unicode,
 * so it can later become code page 437 for the screen or UTF-8 as typed, and cp437OfUtf8 chains
 * the two steps.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>

#include "graphics/cells.h"
#include "graphics/text_codes.h"

namespace umbrarium::console {

namespace {

// Unicode characters of the codes 128 to 255.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

}  // namespace

char32_t unicodeOfCp437(char code) {
  // The byte passes through printableCode first, so the table is read only for codes 128 to 255,
  // and byte - 128 always stays within its 128 entries.
  const auto byte = static_cast<unsigned char>(graphics::printableCode(code));
  if (byte < 128) return byte;
  return kUpperHalf[byte - 128];
}

void appendUtf8OfCp437(std::string& out, std::string_view text) {
  for (char c : text) graphics::appendUtf8(out, unicodeOfCp437(c));
}

std::string utf8OfCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendUtf8OfCp437(out, text);
  return out;
}

char cp437OfUnicode(char32_t character) {
  // Only 32 to 126 map to themselves. Control codes and characters absent from the table fall
  // through to 0, which callers read as no code. The table is searched linearly and the first
  // equal entry wins.
  if (character >= 32 && character < 127) return static_cast<char>(character);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == character) return static_cast<char>(128 + i);
  }
  return 0;
}

namespace {

// One character of a UTF-8 text at position i: its value and its length in
// bytes, or a length of 0 for a byte that does not start a valid character
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate
// or a value past U+10FFFF), which then stands alone.
struct Utf8Character {
  char32_t value = 0;
  std::size_t length = 0;
};

Utf8Character utf8CharacterAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {lead, 1};
  // The lead byte fixes the length. 0x80 to 0xC1 (continuation bytes and the overlong two-byte
  // leads) and 0xF5 upward (past U+10FFFF) start nothing.
  const std::size_t length = lead >= 0xF5   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
  if (length == 0 || i + length > text.size()) return {};
  // The payload bits of the lead come first, then 6 bits per continuation byte: C3 A9 gives (0x03
  // << 6) | 0x29 = 0xE9.
  char32_t value = length == 4 ? (lead & 0x07) : length == 3 ? (lead & 0x0F) : (lead & 0x1F);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return {};
    value = (value << 6) | (next & 0x3F);
  }
  // A value below the least that needs this length is an overlong form: E0 80 80 decodes to 0,
  // under 0x800, and is refused.
  const char32_t least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

}  // namespace

std::u32string typedCharacters(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Character character = utf8CharacterAt(utf8, i);
    if (character.length == 0) {
      out += U'?';
      ++i;
      continue;
    }
    i += character.length;
    if (character.value == '\t') {
      out += U' ';
    } else if (character.value < 32 || character.value == 127) {
      continue;  // control codes are dropped
    } else if (character.value < 0xA0 && character.value >= 0x80) {
      out += U'?';  // C1 controls
    } else {
      out += character.value;
    }
  }
  return out;
}

std::string cp437OfTyped(std::u32string_view characters) {
  std::string out;
  out.reserve(characters.size());
  for (const char32_t character : characters) {
    // Below 128 the character is copied without the table search; from typedCharacters only 32 to
    // 126 arrive here.
    if (character < 128) {
      out += static_cast<char>(character);
    } else {
      const char code = cp437OfUnicode(character);
      out += code != 0 ? code : '?';
    }
  }
  return out;
}

std::string utf8OfTyped(std::u32string_view characters) {
  std::string out;
  out.reserve(characters.size());
  for (const char32_t character : characters) graphics::appendUtf8(out, character);
  return out;
}

std::string cp437OfUtf8(std::string_view text) {
  return cp437OfTyped(typedCharacters(text));
}

std::string printableUtf8(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Character character = utf8CharacterAt(text, i);
    const bool control = character.value < 32 || (character.value >= 127 && character.value < 0xA0);
    if (character.length == 0 || control) {
      out += '?';
      // A malformed byte has length 0, so at least one byte is stepped over and the loop always
      // advances; its value 0 also counts as a control code.
      i += std::max<std::size_t>(character.length, 1);
      continue;
    }
    out.append(text.substr(i, character.length));
    i += character.length;
  }
  return out;
}

}  // namespace umbrarium::console
