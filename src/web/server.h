// `umbrarium serve`: the web page and its API over HTTP, on this computer
// unless told otherwise, until SIGINT or SIGTERM.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "cli/subcommands.h"

namespace umbrarium::web {

struct ServeSettings {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port
};

// --port and --host as typed; an ArgumentError for a wrong one.
ServeSettings serveSettingsOf(const cli::SubcommandArguments& arguments);

// "http://127.0.0.1:8080/", "http://[::1]:8080/".
std::string addressText(const std::string& host, int port);

// Reads the canon at `canonPath` once, loads the HTTP module
// (umbrarium-http.so, web/http_transport.h: from ../lib/umbrarium/ beside
// the program's folder, else from that folder itself), binds, writes the
// address as the first line of `out`, then serves until SIGINT or SIGTERM:
// the requests under way finish and it returns 0. A module that cannot be
// loaded, or an address that cannot be bound, is one line on `err` and 1.
// Throws the canon's errors (canon::CanonFileError).
int serve(const ServeSettings& settings, const std::filesystem::path& canonPath, std::ostream& out,
          std::ostream& err);

}  // namespace umbrarium::web
