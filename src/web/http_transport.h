// The boundary between the program and its HTTP module, umbrarium-http.so,
// which alone links cpp-httplib (and through it OpenSSL and brotli), so that
// only `umbrarium serve` loads them. The program answers the requests (an
// HttpHandler); the module speaks HTTP and calls it (an HttpListener).
//
// Everything here is inline or abstract: the module calls nothing of the
// program's libraries but these virtual functions, and links none of them.
// Both sides are built from this header by the same build; a module of
// another build is refused by its stamp (httpBuildStamp). A change to
// anything below changes kHttpInterfaceVersion, and with it the entry
// point's name.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace umbrarium::web {

inline constexpr int kHttpInterfaceVersion = 1;

// A request as it came, read by the handler while the module holds it: the
// views last as long as the call they are given to.
struct HttpRequest {
  std::string_view method;  // "GET"
  std::string_view target;  // as sent: "/api/show/2025-09-07?format=csv"
  std::string_view path;    // decoded: "/api/show/2025-09-07"
  // Decoded, ordered by name (those of one name in the order they came).
  std::vector<std::pair<std::string_view, std::string_view>> parameters;
  // As they came, ordered by name without regard to case (those of one
  // name in the order they came).
  std::vector<std::pair<std::string_view, std::string_view>> headers;

  // The first header of that name (in any case); empty when none came.
  std::string_view header(std::string_view name) const {
    for (const auto& [headerName, value] : headers) {
      if (headerName.size() == name.size() &&
          std::equal(headerName.begin(), headerName.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          })) {
        return value;
      }
    }
    return {};
  }
};

// An answer, before the module's default headers.
struct HttpReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  // False: no body and no Content-Type (a 304).
  bool hasContent = false;
  std::string mediaType;  // the Content-Type of the body
  std::string body;
};

// What answers the requests: implemented by the program, called by the
// module from its request threads at once, so every function is const and
// safe to call from many threads.
class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  // The headers every answer carries (the security policy...).
  virtual std::vector<std::pair<std::string, std::string>> defaultHeaders() const = 0;
  // Before any route: the answer that refuses the request, or none when it
  // may be routed.
  virtual std::optional<HttpReply> refusal(const HttpRequest& request) const = 0;
  // The answer to a GET or HEAD that was not refused.
  virtual HttpReply answer(const HttpRequest& request) const = 0;
  // The answer when answering failed (threw).
  virtual HttpReply failure() const = 0;
};

// The server's socket and its threads: implemented by the module.
class HttpListener {
 public:
  virtual ~HttpListener() = default;
  // Binds to `host` and `port`, or to any free port when `port` is 0. The
  // port bound; 0 when none could be, with the reason's errno in `error`
  // (0 when there is none).
  virtual int bind(const std::string& host, int port, int& error) = 0;
  // Answers the requests until stop(): true when stopped so; false when
  // listening failed, with the reason's errno in `error` (0 when none).
  virtual bool listen(int& error) = 0;
  // Stops listening; from any thread. The requests under way finish.
  virtual void stop() = 0;
};

// What identifies the build of both sides: the project's version and this
// interface, with the sizes of its structures.
inline std::string httpBuildStamp(std::string_view projectVersion) {
  return "umbrarium " + std::string(projectVersion) + ", HTTP interface " +
         std::to_string(kHttpInterfaceVersion) + " (" + std::to_string(sizeof(HttpRequest)) + "/" +
         std::to_string(sizeof(HttpReply)) + ")";
}

// The module's one entry point, found by this name. Given the program's
// stamp, it returns a new listener (deleted by its owner before the module
// is unloaded) that answers through `handler`, which must outlive it; or
// null when the stamps differ (a module of another build), with
// `moduleStamp` set to the module's own.
#define UMBRARIUM_HTTP_LISTENER_ENTRY umbrarium_http_listener_v1
#define UMBRARIUM_HTTP_NAME_OF(name) #name
#define UMBRARIUM_HTTP_TEXT_OF(name) UMBRARIUM_HTTP_NAME_OF(name)
inline constexpr const char* kHttpListenerEntry =
    UMBRARIUM_HTTP_TEXT_OF(UMBRARIUM_HTTP_LISTENER_ENTRY);
using HttpListenerEntry = HttpListener* (*)(const char* programStamp, const HttpHandler* handler,
                                            const char** moduleStamp);

// The module's file, and where the program looks for it, relative to the
// folder that holds the program: the installed layout (bin/ beside
// lib/umbrarium/), then the build tree (the module beside the program).
inline constexpr const char* kHttpModuleFileName = "umbrarium-http.so";
inline constexpr const char* kInstalledModuleFolder = "../lib/umbrarium";

}  // namespace umbrarium::web
