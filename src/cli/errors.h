// The two ways a subcommand fails, by their exit statuses.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// How much of an argument a message quotes.
inline constexpr std::size_t kMostQuotedCharacters = 80;

// An argument as a message quotes it: "'Paris'". Its characters that would
// act on a terminal rather than show (controls, U+202E and the other
// bidirectional and format characters) are '?', and an argument longer
// than kMostQuotedCharacters characters is cut there with "…".
std::string quotedArgument(std::string_view argument);

}  // namespace umbrarium::cli
