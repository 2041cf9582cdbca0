// umbrarium-http.so: the HTTP server of `umbrarium serve`, cpp-httplib's,
// loaded by the program only when it serves. It speaks HTTP and leaves every
// answer to the program's HttpHandler (web/http_transport.h).
#include <httplib.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <string_view>

#include "web/http_transport.h"

#ifndef UMBRARIUM_VERSION
#error "UMBRARIUM_VERSION is set by the build from the project's version"
#endif

namespace umbrarium::web {

namespace {

// Threads that answer requests: a connection kept alive holds one, so there
// are more than a browser or a load test opens at once.
constexpr std::size_t kRequestThreads = 64;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The request as the handler reads it: views of cpp-httplib's.
HttpRequest viewOf(const httplib::Request& request) {
  HttpRequest view;
  view.method = request.method;
  view.target = request.target;
  view.path = request.path;
  view.parameters.reserve(request.params.size());
  for (const auto& [name, value] : request.params) view.parameters.emplace_back(name, value);
  view.headers.reserve(request.headers.size());
  for (const auto& [name, value] : request.headers) view.headers.emplace_back(name, value);
  return view;
}

void send(HttpReply&& reply, httplib::Response& response) {
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  if (reply.hasContent) response.set_content(std::move(reply.body), reply.mediaType.c_str());
}

class Listener final : public HttpListener {
 public:
  explicit Listener(const HttpHandler& handler) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
    server_.set_read_timeout(5, 0);
    server_.set_write_timeout(5, 0);
    server_.set_keep_alive_timeout(1);
    server_.set_keep_alive_max_count(1000);
    server_.set_payload_max_length(8192);
    server_.set_tcp_nodelay(true);  // small answers go at once, not after a delayed ACK
    // SO_REUSEADDR alone, so that a port another server listens on is
    // refused (cpp-httplib would share it through SO_REUSEPORT).
    server_.set_socket_options([](int socket) {
      const int yes = 1;
      ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    httplib::Headers defaults;
    for (auto& [name, value] : handler.defaultHeaders()) defaults.emplace(name, value);
    server_.set_default_headers(std::move(defaults));
    server_.set_pre_routing_handler(
        [&handler](const httplib::Request& request, httplib::Response& response) {
          std::optional<HttpReply> refusal = handler.refusal(viewOf(request));
          if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
          send(std::move(*refusal), response);
          return httplib::Server::HandlerResponse::Handled;
        });
    server_.Get(".*", [&handler](const httplib::Request& request, httplib::Response& response) {
      // cpp-httplib compresses with brotli at its slowest setting, which
      // takes seconds over a long answer: gzip is asked for instead.
      auto& headers = const_cast<httplib::Headers&>(request.headers);
      for (auto& [name, value] : headers) {
        if (!equalsIgnoringCase(name, "Accept-Encoding")) continue;
        for (std::size_t at; (at = value.find("br")) != std::string::npos;) value.erase(at, 2);
      }
      send(handler.answer(viewOf(request)), response);
    });
    server_.set_exception_handler(
        [&handler](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
          send(handler.failure(), response);
        });
  }

  int bind(const std::string& host, int port, int& error) override {
    errno = 0;
    const bool bound =
        port == 0 ? (port = server_.bind_to_any_port(host)) > 0 : server_.bind_to_port(host, port);
    error = bound ? 0 : errno;
    return bound ? port : 0;
  }

  bool listen(int& error) override {
    errno = 0;
    const bool listened = server_.listen_after_bind();
    error = listened ? 0 : errno;
    return listened;
  }

  void stop() override { server_.stop(); }

 private:
  httplib::Server server_;
};

}  // namespace

}  // namespace umbrarium::web

extern "C" __attribute__((visibility("default"))) umbrarium::web::HttpListener*
UMBRARIUM_HTTP_LISTENER_ENTRY(const char* programStamp, const umbrarium::web::HttpHandler* handler,
                              const char** moduleStamp) {
  static const std::string stamp = umbrarium::web::httpBuildStamp(UMBRARIUM_VERSION);
  if (programStamp == nullptr || stamp != programStamp || handler == nullptr) {
    if (moduleStamp != nullptr) *moduleStamp = stamp.c_str();
    return nullptr;
  }
  return new umbrarium::web::Listener(*handler);
}
