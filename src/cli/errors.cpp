#include "cli/errors.h"

#include "places/search_key.h"

namespace umbrarium::cli {

std::string quotedArgument(std::string_view argument) {
  // Appended piece by piece: "'" + text + "'" trips g++ 12's -Wrestrict at -O3.
  std::string quoted = "'";
  quoted += places::printableText(argument, kMostQuotedCharacters);
  quoted += '\'';
  return quoted;
}

}  // namespace umbrarium::cli
