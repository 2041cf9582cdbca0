#include "web/server.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "canon/canon_location.h"
#include "canon/canon_text.h"
#include "cli/errors.h"
#include "web/http_transport.h"
#include "web/request_guard.h"
#include "web/site.h"

#ifndef UMBRARIUM_VERSION
#error "UMBRARIUM_VERSION is set by the build from the project's version"
#endif

namespace umbrarium::web {

namespace {

namespace fs = std::filesystem;

HttpReply refusalReply(int status, const std::string& reason) {
  HttpReply reply;
  reply.status = status;
  if (status == 405) reply.headers.emplace_back("Allow", "GET, HEAD");
  reply.hasContent = true;
  reply.mediaType = "text/plain; charset=utf-8";
  reply.body = reason + "\n";
  return reply;
}

// The site's answers, for the HTTP module: what is refused before any route
// (request_guard.h), the routes (site.h), and the headers of the answers.
class SiteHandler final : public HttpHandler {
 public:
  SiteHandler(const Site& site, bool loopbackOnly) : site_(site), loopbackOnly_(loopbackOnly) {}

  std::vector<std::pair<std::string, std::string>> defaultHeaders() const override {
    return {
        {"Content-Security-Policy", "default-src 'self'; img-src 'self' data:"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
    };
  }

  std::optional<HttpReply> refusal(const HttpRequest& request) const override {
    // The bytes of the request's headers as they came, about.
    std::size_t headerBytes = 0;
    for (const auto& [name, value] : request.headers) headerBytes += name.size() + value.size() + 4;
    const RequestHead head{request.method, request.target, request.header("Host"), headerBytes};
    const std::optional<Refusal> refusal = refusalOf(head, loopbackOnly_);
    if (!refusal) return std::nullopt;
    return refusalReply(refusal->status, refusal->reason);
  }

  HttpReply answer(const HttpRequest& request) const override {
    WebRequest webRequest;
    webRequest.path = request.path;
    webRequest.parameters.reserve(request.parameters.size());
    for (const auto& [name, value] : request.parameters) {
      webRequest.parameters.emplace_back(name, value);
    }
    WebAnswer answer = site_.answer(webRequest);
    HttpReply reply;
    reply.headers.emplace_back("Cache-Control", "no-cache");
    if (!answer.entityTag.empty()) {
      reply.headers.emplace_back("ETag", answer.entityTag);
      if (request.header("If-None-Match") == answer.entityTag) {
        reply.status = 304;
        return reply;
      }
    }
    if (!answer.attachment.empty()) {
      reply.headers.emplace_back("Content-Disposition",
                                 "attachment; filename=\"" + answer.attachment + "\"");
    }
    reply.status = answer.status;
    reply.hasContent = true;
    reply.mediaType = std::move(answer.mediaType);
    reply.body = std::move(answer.body);
    return reply;
  }

  HttpReply failure() const override { return refusalReply(500, "the answer could not be made"); }

 private:
  const Site& site_;
  bool loopbackOnly_;
};

// dlerror()'s text without the file's name when it starts with it.
std::string reasonOf(const char* error, const fs::path& file) {
  std::string reason = error != nullptr ? error : "unknown error";
  const std::string prefix = file.string() + ": ";
  if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
  return reason;
}

// The HTTP module's listener, answering through `handler`; null when the
// module cannot be loaded, with `failure` saying where it was looked for and
// why it failed. The module stays loaded until the program ends.
std::unique_ptr<HttpListener> loadListener(const HttpHandler& handler, std::string& failure) {
  const std::optional<fs::path> executable = canon::runningExecutable();
  if (!executable) {
    failure = "/proc/self/exe: the program's own folder is unknown";
    return nullptr;
  }
  const fs::path folder = executable->parent_path();
  const fs::path places[] = {
      (folder / kInstalledModuleFolder / kHttpModuleFileName).lexically_normal(),
      folder / kHttpModuleFileName,
  };
  // The first place that holds a file; when none does, every place is
  // named, with the reason the last one gave.
  const fs::path* file = nullptr;
  for (const fs::path& place : places) {
    std::error_code error;
    if (fs::exists(place, error)) {
      file = &place;
      break;
    }
  }
  std::string shown;
  if (file != nullptr) {
    shown = file->string();
  } else {
    file = &places[std::size(places) - 1];
    for (const fs::path& place : places) shown += (shown.empty() ? "" : ", ") + place.string();
  }
  void* library = ::dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    failure = shown + ": " + reasonOf(::dlerror(), *file);
    return nullptr;
  }
  const auto entry = reinterpret_cast<HttpListenerEntry>(::dlsym(library, kHttpListenerEntry));
  if (entry == nullptr) {
    failure = shown + ": " + reasonOf(::dlerror(), *file);
    ::dlclose(library);
    return nullptr;
  }
  const std::string stamp = httpBuildStamp(UMBRARIUM_VERSION);
  const char* moduleStamp = nullptr;
  std::unique_ptr<HttpListener> listener(entry(stamp.c_str(), &handler, &moduleStamp));
  if (!listener) {
    failure = shown + ": a module of another build (" +
              (moduleStamp != nullptr ? moduleStamp : "no stamp") + "), not of " + stamp;
    ::dlclose(library);
  }
  return listener;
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

  const SiteHandler handler(site, loopbackOnly);
  std::string failure;
  const std::unique_ptr<HttpListener> listener = loadListener(handler, failure);
  if (!listener) {
    err << "umbrarium: cannot start the web server: " << failure << "\n";
    return 1;
  }

  int error = 0;
  const int port = listener->bind(settings.host, settings.port, error);
  if (port == 0) {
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
  std::thread stopper([&listener, &signalled, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    signalled = true;
    listener->stop();
  });
  const bool listened = listener->listen(error);
  if (signalled) {
    stopper.join();
    return 0;
  }
  // The listening ended otherwise than by a signal: wake the stopper, and
  // say so.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  err << "umbrarium: the server stopped listening";
  if (!listened && error != 0) err << " (" << std::strerror(error) << ")";
  err << "\n";
  return 1;
}

}  // namespace umbrarium::web
