// What the server checks of a request before any route sees it: its method,
// its size, the Host it names (against DNS rebinding while it listens on
// loopback only) and a target that could reach outside the page's routes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace umbrarium::web {

// The longest request line and the most bytes of headers answered.
inline constexpr std::size_t kMaxTargetBytes = 8192;
inline constexpr std::size_t kMaxHeaderBytes = 8192;

struct Refusal {
  int status = 400;
  std::string reason;  // one line, for the answer's body
};

struct RequestHead {
  std::string_view method;  // "GET"
  std::string_view target;  // as sent: "/api/show/2025-09-07?format=csv"
  std::string_view host;    // the Host header; empty when none came
  std::size_t headerBytes = 0;
};

// Why the request is refused, or nothing when it may be routed:
//   405 for a method other than GET and HEAD;
//   414 for a target, 431 for headers, longer than their bounds;
//   403 for a Host that names neither localhost, 127.0.0.1 nor [::1] (with
//   or without a port) when `loopbackOnly`;
//   400 for a target whose path holds "..", a backslash, a NUL or a control
//   character, or a percent-encoded dot, slash, backslash or control
//   character, or whose query holds an encoded NUL.
std::optional<Refusal> refusalOf(const RequestHead& head, bool loopbackOnly);

// localhost, 127.0.0.1 or [::1], with or without ":PORT".
bool isLoopbackHost(std::string_view host);

// An address the server may listen on without opening the page to the
// network: 127.x.y.z, ::1, localhost.
bool isLoopbackAddress(std::string_view address);

}  // namespace umbrarium::web
