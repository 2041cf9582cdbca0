#include "cli/errors.h"

#include "places/search_key.h"

namespace umbrarium::cli {

std::string quotedArgument(std::string_view argument) {
  return "'" + places::printableText(argument, kMostQuotedCharacters) + "'";
}

}  // namespace umbrarium::cli
