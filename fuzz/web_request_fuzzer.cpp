// Fuzz target: any bytes as an HTTP request's method, Host header and target,
// checked and then routed as the server would.
// - A refused request gets a status of 400, 403, 405, 414 or 431, and a path
//   with a dot segment, a backslash or an encoded dot or slash is always
//   refused.
// - A request let through gets an answer of a known status: 200, 400 or
//   404, JSON for every API error, and never a page's file for a path
//   outside /static/ other than the pages' own routes.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "canon/canon_text.h"
#include "web/request_guard.h"
#include "web/site.h"

namespace {

namespace web = umbrarium::web;

const umbrarium::canon::CanonText& canon() {
  static const umbrarium::canon::CanonText text =
      umbrarium::canon::CanonText::read(UMBRARIUM_CANON_FILE);
  return text;
}

// The next line of `bytes` from `at`, without its newline.
std::string_view lineOf(std::string_view bytes, std::size_t& at) {
  const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
  const std::string_view line = bytes.substr(at, end - at);
  at = std::min(end + 1, bytes.size());
  return line;
}

bool mustBeRefused(std::string_view path) {
  return path.find("/../") != std::string_view::npos || path.ends_with("/..") ||
         path.find('\\') != std::string_view::npos || path.find("%2e") != std::string_view::npos ||
         path.find("%2E") != std::string_view::npos || path.find("%2f") != std::string_view::npos ||
         path.find("%2F") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  web::RequestHead head;
  head.method = lineOf(bytes, at);
  head.host = lineOf(bytes, at);
  head.target = bytes.substr(at);
  head.headerBytes = head.host.size() + 6;
  const std::optional<web::Refusal> refusal = web::refusalOf(head, true);
  const std::string_view path = head.target.substr(0, head.target.find('?'));
  if (refusal) {
    const int status = refusal->status;
    if (status != 400 && status != 403 && status != 405 && status != 414 && status != 431) {
      __builtin_trap();
    }
    return 0;
  }
  if (mustBeRefused(path)) __builtin_trap();

  // Routed as the server routes it: the query's pairs as they stand.
  web::WebRequest request;
  request.path = std::string(path);
  const std::size_t question = head.target.find('?');
  if (question != std::string_view::npos) {
    std::string_view query = head.target.substr(question + 1);
    while (!query.empty()) {
      const std::size_t amp = std::min(query.find('&'), query.size());
      const std::string_view pair = query.substr(0, amp);
      const std::size_t equals = std::min(pair.find('='), pair.size());
      request.parameters.emplace_back(std::string(pair.substr(0, equals)),
                                      std::string(pair.substr(std::min(equals + 1, pair.size()))));
      query.remove_prefix(std::min(amp + 1, query.size()));
    }
  }
  // The long answers (whole periods, whole series) are left to the tests.
  if (path.starts_with("/api/list") || path.starts_with("/api/visible") ||
      path.starts_with("/api/saros")) {
    return 0;
  }
  static const web::Site site(umbrarium::cli::CanonSource{UMBRARIUM_CANON_FILE, &canon(), true});
  const web::WebAnswer answer = site.answer(request);
  if (answer.status != 200 && answer.status != 400 && answer.status != 404) __builtin_trap();
  if (path.starts_with("/api/") && answer.status != 200) {
    if (answer.mediaType != "application/json") __builtin_trap();
    if (!nlohmann::json::parse(answer.body).contains("error")) __builtin_trap();
  }
  if (answer.status == 200 && !answer.entityTag.empty() && !path.starts_with("/static/") &&
      path != "/" && path != "/eclipses" && path != "/about" && path != "/favicon.ico" &&
      !path.starts_with("/eclipse/") && !path.starts_with("/saros/")) {
    __builtin_trap();
  }
  return 0;
}
