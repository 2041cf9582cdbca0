#include "places/search_key.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace umbrarium::places {

namespace {

struct Spelling {
  char32_t letter;  // after case folding
  std::string_view ascii;
};

// The Latin letters that have no decomposition, in lower case (the case
// folding comes first), spelt in ASCII; the apostrophes' forms, spelt as
// nothing.
constexpr std::array<Spelling, 19> kSpellings = {{
    {U'\u00e6', "ae"},  // æ
    {U'\u00f0', "d"},   // ð
    {U'\u00f8', "o"},   // ø
    {U'\u00fe', "th"},  // þ
    {U'\u0111', "d"},   // đ
    {U'\u0127', "h"},   // ħ
    {U'\u0131', "i"},   // dotless ı
    {U'\u0142', "l"},   // ł
    {U'\u014b', "n"},   // ŋ
    {U'\u0153', "oe"},  // œ
    {U'\u0167', "t"},   // ŧ
    {U'\u0259', "e"},   // ə
    {U'\u02bb', ""},    // ʻ, the ʻokina
    {U'\u02bc', ""},    // ʼ, modifier letter apostrophe
    {U'\u2018', ""},    // ‘
    {U'\u2019', ""},    // ’
    {U'\u201c', ""},    // “, for a hard sign in some transliterations: Ak”yar
    {U'\u201d', ""},    // ”
    {U'\u2032', ""},    // ′, prime
}};

const Spelling* spellingOf(char32_t letter) {
  for (const Spelling& spelling : kSpellings) {
    if (spelling.letter == letter) return &spelling;
  }
  return nullptr;
}

bool isLetterOrDigit(utf8proc_int32_t codePoint) {
  switch (utf8proc_category(codePoint)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

// What an ASCII character is in a key: a letter or digit (itself, in lower
// case), nothing (an apostrophe) or a separator.
constexpr char kDropped = 0;
constexpr char kSeparator = 1;
constexpr std::array<char, 128> kAsciiInKey = [] {
  std::array<char, 128> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    const bool lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
    const bool upper = c >= 'A' && c <= 'Z';
    table[c] = lower || digit          ? static_cast<char>(c)
               : upper                 ? static_cast<char>(c - 'A' + 'a')
               : c == '\'' || c == '`' ? kDropped
                                       : kSeparator;
  }
  return table;
}();

// Builds a key: characters appended, separators between them made one
// space, none at the ends.
class KeyWriter {
 public:
  explicit KeyWriter(std::string& key) : key_(key), start_(key.size()) {}

  void letters(std::string_view text) {
    if (text.empty()) return;
    if (separated_ && key_.size() > start_) key_ += ' ';
    separated_ = false;
    key_ += text;
  }
  void separator() { separated_ = true; }

  void ascii(unsigned char c) {
    const char inKey = kAsciiInKey[c];
    if (inKey == kSeparator) {
      separated_ = true;
    } else if (inKey != kDropped) {
      if (separated_ && key_.size() > start_) key_ += ' ';
      separated_ = false;
      key_ += inKey;
    }
  }

  // A code point as it stands after decomposition and case folding.
  void codePoint(utf8proc_int32_t codePoint) {
    if (codePoint < 0x80) {
      ascii(static_cast<unsigned char>(codePoint));
      return;
    }
    if (const Spelling* spelling = spellingOf(static_cast<char32_t>(codePoint))) {
      letters(spelling->ascii);
      return;
    }
    if (!isLetterOrDigit(codePoint)) {
      separator();
      return;
    }
    utf8proc_uint8_t bytes[4];
    const utf8proc_ssize_t count = utf8proc_encode_char(codePoint, bytes);
    letters(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)));
  }

 private:
  std::string& key_;
  std::size_t start_;
  bool separated_ = false;
};

constexpr utf8proc_option_t kFolding =
    static_cast<utf8proc_option_t>(UTF8PROC_COMPAT | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD |
                                   UTF8PROC_STRIPMARK | UTF8PROC_IGNORE);

}  // namespace

namespace {

// The key of an ASCII text, which is no longer than the text, written in
// place.
void appendAsciiKey(std::string_view text, std::string& key) {
  const std::size_t start = key.size();
  key.resize(start + text.size());
  char* const first = key.data() + start;
  char* out = first;
  bool separated = false;
  for (const char c : text) {
    const char inKey = kAsciiInKey[static_cast<unsigned char>(c)];
    if (inKey == kSeparator) {
      separated = out != first;
    } else if (inKey != kDropped) {
      if (separated) *out++ = ' ';
      separated = false;
      *out++ = inKey;
    }
  }
  key.resize(static_cast<std::size_t>(out - key.data()));
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void appendSearchKey(std::string_view text, std::string& key) {
  if (isAscii(text)) {
    appendAsciiKey(text, key);
    return;
  }
  KeyWriter writer(key);
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_ssize_t at = 0;
  while (at < size) {
    if (bytes[at] < 0x80) {  // ASCII, the common case, without the library
      writer.ascii(bytes[at++]);
      continue;
    }
    utf8proc_int32_t codePoint = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &codePoint);
    if (length <= 0) {  // not UTF-8: one byte taken as a separator
      writer.separator();
      ++at;
      continue;
    }
    at += length;
    // A single character decomposes into at most 18 (U+FDFA).
    utf8proc_int32_t decomposed[32];
    int boundary = 0;
    const utf8proc_ssize_t parts =
        utf8proc_decompose_char(codePoint, decomposed, 32, kFolding, &boundary);
    if (parts < 0 || parts > 32) {
      writer.separator();
      continue;
    }
    for (utf8proc_ssize_t i = 0; i < parts; ++i) writer.codePoint(decomposed[i]);
  }
}

std::string searchKey(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  appendSearchKey(text, key);
  return key;
}

KeyMatch matchSearchKey(std::string_view text, std::string_view key) {
  // The key's characters as they come, compared with `key` one by one.
  std::size_t matched = 0;
  bool started = false, separated = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {  // not ASCII: the key in full
      const std::string whole = searchKey(text);
      if (whole == key) return KeyMatch::Whole;
      const bool prefix = whole.size() > key.size() && whole.compare(0, key.size(), key) == 0 &&
                          whole[key.size()] == ' ';
      return prefix ? KeyMatch::Prefix : KeyMatch::None;
    }
    const char inKey = kAsciiInKey[byte];
    if (inKey == kDropped) continue;
    if (inKey == kSeparator) {
      separated = started;
      continue;
    }
    if (separated) {
      if (matched == key.size()) return KeyMatch::Prefix;
      if (key[matched++] != ' ') return KeyMatch::None;
      separated = false;
    }
    if (matched == key.size() || key[matched++] != inKey) return KeyMatch::None;
    started = true;
  }
  return matched == key.size() ? KeyMatch::Whole : KeyMatch::None;
}

std::string printableText(std::string_view text, std::size_t mostCharacters) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  std::string shown;
  std::size_t characters = 0;
  utf8proc_ssize_t at = 0;
  while (at < size) {
    if (characters == mostCharacters) return shown + "\u2026";
    ++characters;
    utf8proc_int32_t codePoint = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &codePoint);
    if (length <= 0) {
      shown += '?';
      ++at;
      continue;
    }
    switch (utf8proc_category(codePoint)) {
      case UTF8PROC_CATEGORY_CC:
      case UTF8PROC_CATEGORY_CF:
      case UTF8PROC_CATEGORY_ZL:
      case UTF8PROC_CATEGORY_ZP:
      case UTF8PROC_CATEGORY_CS:
      case UTF8PROC_CATEGORY_CN:
        shown += '?';
        break;
      default:
        shown.append(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)));
    }
    at += length;
  }
  return shown;
}

std::size_t displayWidth(std::string_view text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  std::size_t width = 0;
  utf8proc_ssize_t at = 0;
  while (at < size) {
    utf8proc_int32_t codePoint = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &codePoint);
    if (length <= 0) {
      ++width;
      ++at;
      continue;
    }
    at += length;
    width += static_cast<std::size_t>(std::max(utf8proc_charwidth(codePoint), 0));
  }
  return width;
}

}  // namespace umbrarium::places
