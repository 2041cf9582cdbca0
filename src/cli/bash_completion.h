// The bash completion of the command line, written from the table of
// subcommands: the subcommands, the options of each, and the values of the
// options by their kind (the formats, the time scales, the zones, the
// places, file names).
#pragma once

#include <string>

namespace umbrarium::cli {

// The completion script: it defines _umbrarium and registers it for
// umbrarium. It needs bash alone (not the bash-completion package).
std::string bashCompletionScript();

}  // namespace umbrarium::cli
