// The one filter of text that comes from outside (a field of the canon file,
// a typed answer) on its way to a terminal or a list file: a control code
// (0 to 31, 127) becomes a blank, so that no byte of it can start an escape
// sequence or move the cursor. The text screen applies it to every cell it
// sends, a picture to its labels, and a list file to its lines.
#pragma once

#include <string>
#include <string_view>

namespace umbrarium::graphics {

constexpr bool isControlCode(char code) {
  const auto byte = static_cast<unsigned char>(code);
  return byte < 32 || byte == 127;
}

// The code as it may be shown or written: a control code gives a blank.
constexpr char printableCode(char code) {
  return isControlCode(code) ? ' ' : code;
}

// Every code of the text through printableCode.
inline std::string printableCodes(std::string_view text) {
  std::string out(text);
  for (char& code : out) code = printableCode(code);
  return out;
}

}  // namespace umbrarium::graphics
