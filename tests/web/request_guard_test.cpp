// What the server refuses before any route: methods, sizes, the Host of a
// DNS-rebinding page, and targets that could reach outside the routes.
#include "web/request_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrarium::web {
namespace {

TEST(RequestGuard, RefusesWhatAServerOnLoopbackMustNotAnswer) {
  struct Case {
    std::string method, target, host;
    int status;  // 0: let through
  };
  const std::string longTarget = "/api/places?q=" + std::string(8200, 'a');
  const Case cases[] = {
      {"GET", "/api/show/2025-09-07", "localhost:8080", 0},
      {"HEAD", "/", "127.0.0.1:8080", 0},
      {"GET", "/", "[::1]:8080", 0},
      {"GET", "/", "LOCALHOST", 0},
      {"GET", "/api/places?q=S%C3%A3o%20Paulo%2C%20BR", "localhost", 0},
      {"POST", "/api/list", "localhost", 405},
      {"PUT", "/", "localhost", 405},
      {"DELETE", "/", "localhost", 405},
      {"OPTIONS", "/", "localhost", 405},
      {"GET", "/", "rebound.example:8080", 403},
      {"GET", "/", "localhost.example", 403},
      {"GET", "/", "127.0.0.1.nip.io", 403},
      {"GET", "/", "", 403},
      {"GET", "/", "localhost:80:80", 403},
      {"GET", longTarget, "localhost", 414},
      {"GET", "/static/../../etc/passwd", "localhost", 400},
      {"GET", "/static/..", "localhost", 400},
      {"GET", "/static/%2e%2e/%2E%2E/etc/passwd", "localhost", 400},
      {"GET", "/static/..%2fsecret", "localhost", 400},
      {"GET", "/static/a%5cb", "localhost", 400},
      {"GET", "/static/a\\b", "localhost", 400},
      {"GET", "/static/a%00.html", "localhost", 400},
      {"GET", "/api/places?q=a%00b", "localhost", 400},
      {"GET", std::string("/a\0b", 4), "localhost", 400},
      {"GET", "/static/%252e%252e/x", "localhost", 400},
      {"GET", "/static/%zz", "localhost", 400},
      {"GET", "relative", "localhost", 400},
  };
  for (const Case& c : cases) {
    const std::optional<Refusal> refusal = refusalOf({c.method, c.target, c.host, 100}, true);
    EXPECT_EQ(refusal ? refusal->status : 0, c.status)
        << c.method << " " << c.target.substr(0, 60) << " Host: " << c.host;
  }
}

TEST(RequestGuard, BoundsTheHeadersAndChecksTheHostOnlyOnLoopback) {
  EXPECT_EQ(refusalOf({"GET", "/", "localhost", 9000}, true)->status, 431);
  EXPECT_FALSE(refusalOf({"GET", "/", "localhost", 8000}, true));
  // Opened to the network on purpose: any name may be used to reach it.
  EXPECT_FALSE(refusalOf({"GET", "/", "eclipses.example:8080", 100}, false));
  EXPECT_EQ(refusalOf({"GET", "/static/../x", "eclipses.example", 100}, false)->status, 400);
}

TEST(RequestGuard, KnowsTheLoopbackAddresses) {
  for (const char* address : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) {
    EXPECT_TRUE(isLoopbackAddress(address)) << address;
  }
  for (const char* address : {"0.0.0.0", "::", "192.168.1.2", "10.0.0.1", "example.org"}) {
    EXPECT_FALSE(isLoopbackAddress(address)) << address;
  }
}

}  // namespace
}  // namespace umbrarium::web
