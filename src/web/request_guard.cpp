#include "web/request_guard.h"

#include <cctype>

namespace umbrarium::web {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte a "%XY" at `at` stands for; none when it is not one.
std::optional<unsigned char> encodedByte(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size()) return std::nullopt;
  const int high = hexValue(text[at + 1]);
  const int low = hexValue(text[at + 2]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high * 16 + low);
}

bool isControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}

// A path that reaches only the page's routes.
bool isSafePath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (isControl(byte) || byte == '\\') return false;
    if (byte == '%') {
      const std::optional<unsigned char> encoded = encodedByte(path, i);
      if (!encoded) return false;  // a stray percent sign
      if (*encoded == '.' || *encoded == '/' || *encoded == '\\' || *encoded == '%' ||
          isControl(*encoded)) {
        return false;
      }
    }
  }
  // No segment "." or "..".
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

bool isSafeQuery(std::string_view query) {
  for (std::size_t i = 0; i < query.size(); ++i) {
    const auto byte = static_cast<unsigned char>(query[i]);
    if (isControl(byte)) return false;
    if (byte == '%') {
      const std::optional<unsigned char> encoded = encodedByte(query, i);
      if (encoded && *encoded == 0) return false;
    }
  }
  return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  // The name without its port: "[::1]:8080" -> "[::1]", "localhost:80" -> "localhost".
  std::string_view name = host;
  const std::size_t colon = host.rfind(':');
  if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos &&
      (host.front() == '[' || host.find(':') == colon)) {
    const std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (const char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    name = host.substr(0, colon);
  }
  return equalsIgnoringCase(name, "localhost") || name == "127.0.0.1" || name == "[::1]";
}

bool isLoopbackAddress(std::string_view address) {
  return address.starts_with("127.") || address == "::1" || address == "[::1]" ||
         equalsIgnoringCase(address, "localhost");
}

std::optional<Refusal> refusalOf(const RequestHead& head, bool loopbackOnly) {
  if (head.method != "GET" && head.method != "HEAD") {
    return Refusal{405, "only GET and HEAD are answered"};
  }
  if (head.target.size() > kMaxTargetBytes) {
    return Refusal{414, "the request's target is longer than 8192 bytes"};
  }
  if (head.headerBytes > kMaxHeaderBytes) {
    return Refusal{431, "the request's headers are longer than 8192 bytes"};
  }
  if (loopbackOnly && !isLoopbackHost(head.host)) {
    return Refusal{403, "only requests for localhost, 127.0.0.1 or [::1] are answered"};
  }
  const std::size_t question = head.target.find('?');
  const std::string_view path = head.target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : head.target.substr(question + 1);
  if (!isSafePath(path) || !isSafeQuery(query)) {
    return Refusal{400, "the request's path is not one of the page's"};
  }
  return std::nullopt;
}

}  // namespace umbrarium::web
