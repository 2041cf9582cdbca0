// Writes the bash completion of umbrarium, made from its table of
// subcommands, to the file named by the one argument; the build installs it.
#include <cstdio>
#include <exception>

#include "cli/bash_completion.h"
#include "files/atomic_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argc > 0 ? argv[0] : "write_completion");
    return 2;
  }
  try {
    umbrarium::files::AtomicFile file(argv[1]);
    file.write(umbrarium::cli::bashCompletionScript());
    file.commit();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.what());
    return 1;
  }
  return 0;
}
