/*
 * Turns the values of NO_COLOR and TERM into TerminalPreferences, and removes colours from escape
 * output. withoutColours finds each ESC [ sequence. It copies non-SGR sequences whole and hands
 * the parameter text of each SGR (final byte 'm') to sgrWithoutColours. That function splits the
 * text with sgrParameters and rebuilds the sequence from the parameters that are not colours.
 */
#include "console/terminal_preferences.h"

#include <cstring>
#include <vector>

namespace umbrarium::console {

TerminalPreferences terminalPreferences(const char* noColor, const char* term) {
  TerminalPreferences preferences;
  // An empty NO_COLOR counts as unset, so colour stays on.
  preferences.colour = noColor == nullptr || noColor[0] == '\0';
  preferences.plain = term != nullptr && std::strcmp(term, "dumb") == 0;
  preferences.linuxConsole =
      term != nullptr && (std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0);
  return preferences;
}

namespace {

// The parameters of an SGR sequence, split at ';' (an empty one reads as 0).
std::vector<int> sgrParameters(std::string_view text) {
  // Starting with one 0 makes an empty text read as {0}, so "ESC[m" becomes "ESC[0m" and still
  // resets.
  std::vector<int> parameters{0};
  for (char c : text) {
    // ':' also separates, so the 38:5:n form is split like 38;5;n.
    if (c == ';' || c == ':') {
      parameters.push_back(0);
    } else if (c >= '0' && c <= '9') {
      parameters.back() = parameters.back() * 10 + (c - '0');
      // Capping long digit runs at 9999 keeps the value from overflowing an int.
      if (parameters.back() > 9999) parameters.back() = 9999;
    }
  }
  return parameters;
}

bool isColourParameter(int parameter) {
  return (parameter >= 30 && parameter <= 39) || (parameter >= 40 && parameter <= 49) ||
         (parameter >= 90 && parameter <= 97) || (parameter >= 100 && parameter <= 107);
}

// The SGR sequence with parameters `text` without its colour parameters.
std::string sgrWithoutColours(std::string_view text) {
  const std::vector<int> parameters = sgrParameters(text);
  std::string kept;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int parameter = parameters[i];
    // For "1;38;5;196;4" the 38 is followed by 5, so 5 and 196 are skipped as well, and "ESC[1;4m"
    // is left. A 2 skips four parameters, any other value one, and a trailing 38 skips nothing.
    if (parameter == 38 || parameter == 48) {
      // 38;5;n or 38;2;r;g;b: the colour's own parameters go with it.
      if (i + 1 < parameters.size())
        i += parameters[i + 1] == 5 ? 2 : parameters[i + 1] == 2 ? 4 : 1;
      continue;
    }
    if (isColourParameter(parameter)) continue;
    if (!kept.empty()) kept += ';';
    kept += std::to_string(parameter);
  }
  // A sequence of colours only, such as "31", leaves nothing and is dropped.
  return kept.empty() ? std::string() : "\x1b[" + kept + "m";
}

}  // namespace

std::string withoutColours(std::string_view output) {
  std::string result;
  result.reserve(output.size());
  std::size_t i = 0;
  while (i < output.size()) {
    const std::size_t escape = output.find("\x1b[", i);
    if (escape == std::string_view::npos) {
      result.append(output.substr(i));
      break;
    }
    result.append(output.substr(i, escape - i));
    // Parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte.
    std::size_t end = escape + 2;
    while (end < output.size() && output[end] >= 0x20 && output[end] <= 0x3F) ++end;
    // A sequence cut off at the end of the output is copied unchanged.
    if (end == output.size()) {
      result.append(output.substr(escape));
      break;
    }
    if (output[end] == 'm') {
      result += sgrWithoutColours(output.substr(escape + 2, end - escape - 2));
    } else {
      // Non-SGR sequences are copied with their final byte.
      result.append(output.substr(escape, end + 1 - escape));
    }
    i = end + 1;
  }
  return result;
}

}  // namespace umbrarium::console
