// The web page's routes, without the sockets: a request's path and query
// parameters in, the answer's status, type and body out. The API answers
// with the command line's own runs and writers, so that it gives the same
// bytes as the command line for the same arguments.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/subcommands.h"

namespace umbrarium::web {

struct WebRequest {
  std::string path;  // decoded: "/api/show/2025-09-07"
  std::vector<std::pair<std::string, std::string>> parameters;  // decoded, in order
};

struct WebAnswer {
  int status = 200;
  std::string mediaType;
  std::string body;
  std::string attachment;  // a file name to save the body as; none when empty
  std::string entityTag;   // for the page's own files
};

// The longest place name or query a request may give, in bytes.
inline constexpr std::size_t kMaxPlaceBytes = 200;

class Site {
 public:
  // `canon` must outlive the site; it is read, never written.
  explicit Site(cli::CanonSource canon) : canon_(std::move(canon)) {}
  WebAnswer answer(const WebRequest& request) const;

 private:
  WebAnswer api(const WebRequest& request) const;
  cli::CanonSource canon_;
};

}  // namespace umbrarium::web
