#include "web/server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>

#include "canon/canon_text.h"
#include "cli/errors.h"
#include "web/request_guard.h"
#include "web/site.h"

namespace umbrarium::web {

namespace {

// Threads that answer requests: a connection kept alive holds one, so there
// are more than a browser or a load test opens at once.
constexpr std::size_t kRequestThreads = 64;

// The bytes of a request's headers as they came, about.
std::size_t headerBytesOf(const httplib::Request& request) {
  std::size_t bytes = 0;
  for (const auto& [name, value] : request.headers) bytes += name.size() + value.size() + 4;
  return bytes;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  if (status == 405) response.set_header("Allow", "GET, HEAD");
  response.set_content(reason + "\n", "text/plain; charset=utf-8");
}

}  // namespace

ServeSettings serveSettingsOf(const cli::SubcommandArguments& arguments) {
  ServeSettings settings;
  if (!arguments.port.empty()) {
    int port = -1;
    const char* end = arguments.port.data() + arguments.port.size();
    const auto [stop, error] = std::from_chars(arguments.port.data(), end, port);
    if (error != std::errc() || stop != end || port < 0 || port > 65535) {
      throw cli::ArgumentError("invalid --port '" + arguments.port.substr(0, 80) +
                               "': expected a port from 0 to 65535");
    }
    settings.port = port;
  }
  if (!arguments.host.empty()) {
    if (arguments.host.size() > 253) {
      throw cli::ArgumentError("invalid --host: expected an address or a name");
    }
    settings.host = arguments.host;
  }
  return settings;
}

std::string addressText(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

int serve(const ServeSettings& settings, const std::filesystem::path& canonPath, std::ostream& out,
          std::ostream& err) {
  const canon::CanonText canon = canon::CanonText::read(canonPath);
  const Site site(cli::CanonSource{canonPath, &canon, true});
  const bool loopbackOnly = isLoopbackAddress(settings.host);

  // SIGINT and SIGTERM are taken by one thread, which stops the server; every
  // thread started from here on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  server.set_keep_alive_timeout(1);
  server.set_keep_alive_max_count(1000);
  server.set_payload_max_length(8192);
  server.set_tcp_nodelay(true);  // small answers go at once, not after a delayed ACK
  // SO_REUSEADDR alone, so that a port another server listens on is
  // refused (cpp-httplib would share it through SO_REUSEPORT).
  server.set_socket_options([](int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_default_headers({
      {"Content-Security-Policy", "default-src 'self'; img-src 'self' data:"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
  });
  server.set_pre_routing_handler([loopbackOnly](const httplib::Request& request,
                                                httplib::Response& response) {
    // The head's views need the Host header's text to outlive them.
    const std::string host = request.get_header_value("Host");
    const RequestHead head{request.method, request.target, host, headerBytesOf(request)};
    if (const std::optional<Refusal> refusal = refusalOf(head, loopbackOnly)) {
      refuse(response, refusal->status, refusal->reason);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get(".*", [&site](const httplib::Request& request, httplib::Response& response) {
    // cpp-httplib compresses with brotli at its slowest setting, which takes
    // seconds over a long answer: gzip is asked for instead.
    auto& headers = const_cast<httplib::Headers&>(request.headers);
    for (auto& [name, value] : headers) {
      if (!equalsIgnoringCase(name, "Accept-Encoding")) continue;
      for (std::size_t at; (at = value.find("br")) != std::string::npos;) value.erase(at, 2);
    }
    WebRequest webRequest;
    webRequest.path = request.path;
    for (const auto& [name, value] : request.params) webRequest.parameters.emplace_back(name, value);
    WebAnswer answer = site.answer(webRequest);
    response.set_header("Cache-Control", "no-cache");
    if (!answer.entityTag.empty()) {
      response.set_header("ETag", answer.entityTag);
      if (request.get_header_value("If-None-Match") == answer.entityTag) {
        response.status = 304;
        return;
      }
    }
    if (!answer.attachment.empty()) {
      response.set_header("Content-Disposition",
                          "attachment; filename=\"" + answer.attachment + "\"");
    }
    response.status = answer.status;
    response.set_content(std::move(answer.body), answer.mediaType.c_str());
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        refuse(response, 500, "the answer could not be made");
      });

  errno = 0;
  int port = settings.port;
  const bool bound = port == 0 ? (port = server.bind_to_any_port(settings.host)) > 0
                               : server.bind_to_port(settings.host, port);
  if (!bound) {
    const int error = errno;
    err << "umbrarium: cannot listen on " << settings.host << " port " << settings.port;
    if (error != 0) err << " (" << std::strerror(error) << ")";
    err << "\n";
    return 1;
  }
  if (!loopbackOnly) {
    err << "umbrarium: warning: listening on " << settings.host
        << ": the page is open to every computer that can reach this one\n";
  }
  out << addressText(settings.host, port) << "\n";
  out.flush();

  std::atomic<bool> signalled = false;
  std::thread stopper([&server, &signalled, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    signalled = true;
    server.stop();
  });
  const bool listened = server.listen_after_bind();
  if (signalled) {
    stopper.join();
    return 0;
  }
  // The listening ended otherwise than by a signal: wake the stopper, and
  // say so.
  const int error = errno;
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  err << "umbrarium: the server stopped listening";
  if (!listened && error != 0) err << " (" << std::strerror(error) << ")";
  err << "\n";
  return 1;
}

}  // namespace umbrarium::web
