// The two ways a subcommand fails, by their exit statuses.
#pragma once

#include <stdexcept>

namespace umbrarium::cli {

// A wrong argument: what() names it and what it expects. Exit status 2.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The work could not be done (no eclipse on that date, no canon, no such
// place): what() says why. Exit status 1.
class QueryFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No eclipse on the date asked: what() names the nearest. Exit status 1.
class NoSuchEclipse : public QueryFailed {
 public:
  using QueryFailed::QueryFailed;
};

}  // namespace umbrarium::cli
