/*
 * Checks and converts typed answers: trimmed() strips spaces and tabs, numberForm() checks a
 * number's shape and turns a D exponent into E, and parseNumberAnswer() hands the checked text to
 * strtod. parseIntegerAnswer() builds on the number parser, rounding and checking the 16-bit
 * range. parseTextAnswer() treats quoted and unquoted text by separate rules.
 */
#include "console/answers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace umbrarium::console {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Checks the form [sign] digits [. digits] [E|D [sign] digits] (at least one
// digit before the exponent) and returns it with D turned into E, ready for
// strtod; nothing when the form is wrong.
std::optional<std::string> numberForm(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
  int mantissaDigits = 0;
  while (i < text.size() && isDigit(text[i])) {
    out += text[i++];
    ++mantissaDigits;
  }
  if (i < text.size() && text[i] == '.') {
    out += text[i++];
    while (i < text.size() && isDigit(text[i])) {
      out += text[i++];
      ++mantissaDigits;
    }
  }
  // Digits on either side of the point count, so ".5" and "5." pass, while ".", "-" or "E3" alone
  // are refused.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    out += 'E';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
    int exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
      out += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  // Any character left over refuses the whole answer, e.g. "1.5x" or "1E5 7".
  if (i != text.size()) return std::nullopt;
  return out;
}

}  // namespace

NumberAnswer parseNumberAnswer(std::string_view line) {
  const std::string_view text = trimmed(line);
  // A blank line gives the default answer: no fault and 0.
  if (text.empty()) return {};
  const std::optional<std::string> form = numberForm(text);
  if (!form) return {AnswerFault::Malformed, 0};
  errno = 0;
  const double value = std::strtod(form->c_str(), nullptr);
  // Only a value too large for a double counts as overflow; "1E999" becomes infinity here, while a
  // value too small for a double is accepted.
  if (std::isinf(value)) return {AnswerFault::Overflow, 0};
  return {AnswerFault::None, value};
}

IntegerAnswer parseIntegerAnswer(std::string_view line) {
  const NumberAnswer number = parseNumberAnswer(line);
  if (number.fault != AnswerFault::None) return {number.fault, 0};
  // nearbyint rounds in the default mode: to nearest, halves to even.
  const double whole = std::nearbyint(number.value);
  // The range is checked after rounding: "32767.4" gives 32767, but "32767.5" rounds to the even
  // 32768 and overflows.
  if (whole < -32768.0 || whole > 32767.0) return {AnswerFault::Overflow, 0};
  return {AnswerFault::None, static_cast<std::int16_t>(whole)};
}

TextAnswer parseTextAnswer(std::string_view line) {
  std::string_view text = line;
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    const std::size_t close = text.find('"');
    // Without a closing quote, the rest of the line is the answer as it stands, trailing blanks
    // and commas included.
    if (close == std::string_view::npos) return {AnswerFault::None, std::string(text)};
    if (!trimmed(text.substr(close + 1)).empty()) return {AnswerFault::Malformed, {}};
    return {AnswerFault::None, std::string(text.substr(0, close))};
  }
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // An unquoted comma refuses the answer, so "Paris, France" must be typed in quotes.
  if (text.find(',') != std::string_view::npos) return {AnswerFault::Malformed, {}};
  return {AnswerFault::None, std::string(text)};
}

}  // namespace umbrarium::console
