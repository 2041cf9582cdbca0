// Code page 437, the character set of the screen model and the list files,
// and its conversion to and from the UTF-8 of a modern terminal.
#pragma once

#include <string>
#include <string_view>

namespace umbrarium::console {

// The Unicode character a code page 437 byte stands for; control codes
// (0 to 31 and 127) give a blank (graphics::printableCode).
char32_t unicodeOfCp437(char code);

// The UTF-8 text of a row of code page 437 bytes (179 gives │, 186 ║).
std::string utf8OfCp437(std::string_view text);
// The same, appended to `out`.
void appendUtf8OfCp437(std::string& out, std::string_view text);

// Code page 437 bytes of a UTF-8 text: characters the code page does not
// hold, and malformed bytes, become '?'; a tab becomes a blank and other
// control codes are dropped.
std::string cp437OfUtf8(std::string_view text);

// A text of unknown bytes (a file name, a message) made safe for a terminal:
// valid UTF-8 stays as it is, while control characters (C0, DEL and the C1
// range U+0080 to U+009F) and bytes that are not valid UTF-8 become '?'.
std::string printableUtf8(std::string_view text);

// The code page 437 byte of a Unicode character, or 0 when it has none.
char cp437OfUnicode(char32_t character);

// The characters of a line typed in UTF-8, as the console keeps an answer:
// a tab becomes a blank, other control codes (C0 and DEL) are dropped, and C1
// controls and bytes that are not valid UTF-8 become '?'. Characters that
// code page 437 does not hold stay as they are.
std::u32string typedCharacters(std::string_view utf8);
// Typed characters in code page 437, '?' for those it does not hold; the
// characters 32 to 126 stay themselves. cp437OfUtf8(text) is
// cp437OfTyped(typedCharacters(text)).
std::string cp437OfTyped(std::u32string_view characters);
// Typed characters in UTF-8, every one as it was typed.
std::string utf8OfTyped(std::u32string_view characters);

}  // namespace umbrarium::console
