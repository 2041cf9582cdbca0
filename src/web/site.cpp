#include "web/site.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "cli/errors.h"
#include "cli/places_command.h"
#include "web/page_files.h"

namespace umbrarium::web {

namespace {

using cli::SubcommandArguments;

WebAnswer errorAnswer(int status, const std::string& message) {
  return {status, "application/json", nlohmann::json{{"error", message}}.dump() + "\n", {}, {}};
}

WebAnswer fileAnswer(const PageFile& file, int status = 200) {
  return {status, std::string(mediaTypeOf(file.name)), std::string(file.bytes), {},
          entityTagOf(file.bytes)};
}

WebAnswer notFoundPage() {
  if (const PageFile* page = pageFile("404.html")) return fileAnswer(*page, 404);
  return {404, "text/plain; charset=utf-8", "Not found\n", {}, {}};
}

// The part of `path` after `prefix`, when it starts with it and the rest is
// one segment; none otherwise.
std::optional<std::string_view> segmentAfter(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = path.substr(prefix.size());
  if (rest.empty() || rest.find('/') != std::string_view::npos) return std::nullopt;
  return rest;
}

// A page's date, as the command line takes it: "2025-09-07", "-0382-12-23".
bool looksLikeDate(std::string_view text) {
  if (text.size() < 10 || text.size() > 11) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-';
  });
}

// The query parameters of one route, each to its field of the arguments.
struct Parameter {
  std::string_view name;
  std::string SubcommandArguments::*text = nullptr;
  bool SubcommandArguments::*flag = nullptr;
};

using A = SubcommandArguments;
constexpr Parameter kFormat{"format", &A::format};
constexpr Parameter kTime{"time", &A::time};
constexpr Parameter kZone{"tz", &A::zone};
constexpr Parameter kFrom{"from", &A::from};
constexpr Parameter kTo{"to", &A::to};
constexpr Parameter kUmbral{"umbral", nullptr, &A::umbralOnly};
constexpr Parameter kKind{"kind", &A::kinds};
constexpr Parameter kMinMagnitude{"min_magnitude", &A::minMagnitude};
constexpr Parameter kSeen{"seen", &A::seen};
constexpr Parameter kPlace{"place", &A::place};
constexpr Parameter kLatitude{"lat", &A::latitude};
constexpr Parameter kLongitude{"lon", &A::longitude};
constexpr Parameter kAll{"all", nullptr, &A::all};
constexpr Parameter kDeltaT{"delta_t", &A::deltaT};
constexpr Parameter kSize{"size", &A::size};
constexpr Parameter kCount{"n", &A::count};

// The arguments of the request's parameters; a parameter the route does not
// take, one given twice, a flag other than 1/0/true/false or a place name
// past its bound is an ArgumentError.
SubcommandArguments argumentsOf(const WebRequest& request,
                                std::initializer_list<Parameter> accepted) {
  SubcommandArguments arguments;
  arguments.format = "json";
  std::vector<std::string_view> seen;
  for (const auto& pair : request.parameters) {
    const std::string& name = pair.first;
    const std::string& value = pair.second;
    const auto parameter = std::find_if(accepted.begin(), accepted.end(),
                                        [&name](const Parameter& p) { return p.name == name; });
    if (parameter == accepted.end()) {
      std::string names;
      for (const Parameter& p : accepted) names += (names.empty() ? "" : ", ") + std::string(p.name);
      throw cli::ArgumentError("unknown parameter '" + name.substr(0, 40) + "': expected " +
                               (names.empty() ? "none" : names));
    }
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      throw cli::ArgumentError("parameter '" + name + "' is given twice");
    }
    seen.push_back(parameter->name);
    if (value.size() > kMaxPlaceBytes) {
      throw cli::ArgumentError("parameter '" + name + "' is longer than 200 bytes");
    }
    if (parameter->flag != nullptr) {
      if (value != "1" && value != "0" && value != "true" && value != "false") {
        throw cli::ArgumentError("invalid " + name + " '" + value + "': expected 1 or 0");
      }
      arguments.*parameter->flag = value == "1" || value == "true";
    } else {
      arguments.*parameter->text = value;
    }
  }
  return arguments;
}

// The media type and the file name of an answer in the format.
WebAnswer formatted(const SubcommandArguments& arguments, std::string body) {
  WebAnswer answer;
  answer.body = std::move(body);
  if (arguments.format == "csv") {
    answer.mediaType = "text/csv; charset=utf-8";
  } else if (arguments.format == "ics") {
    answer.mediaType = "text/calendar; charset=utf-8";
    answer.attachment = "eclipses.ics";
  } else if (arguments.format == "text") {
    answer.mediaType = "text/plain; charset=utf-8";
  } else {
    answer.mediaType = "application/json";
  }
  return answer;
}

using Run = void (*)(const SubcommandArguments&, const cli::CanonSource&, std::ostream&);

WebAnswer ran(Run run, const SubcommandArguments& arguments, const cli::CanonSource& canon) {
  std::ostringstream out;
  run(arguments, canon, out);
  return formatted(arguments, std::move(out).str());
}

// A picture's route: "2025-09-07.svg".
WebAnswer picture(std::string_view file, const WebRequest& request,
                  const cli::CanonSource& canon, bool worldMap) {
  const std::size_t dot = file.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? "" : file.substr(dot);
  if (extension != ".svg" && extension != ".png") {
    throw cli::ArgumentError("a picture is DATE.svg or DATE.png");
  }
  SubcommandArguments arguments =
      worldMap ? argumentsOf(request, {kPlace, kLatitude, kLongitude, kSize, kDeltaT})
               : argumentsOf(request, {kSize, kDeltaT});
  arguments.date = std::string(file.substr(0, dot));
  arguments.output = std::string(file);
  cli::PictureBytes picture = cli::pictureCommandBytes(arguments, canon, worldMap);
  return {200, picture.svg ? "image/svg+xml" : "image/png", std::move(picture.bytes), {}, {}};
}

}  // namespace

WebAnswer Site::answer(const WebRequest& request) const {
  const std::string_view path = request.path;
  if (path.starts_with("/api/")) {
    try {
      return api(request);
    } catch (const cli::NoSuchEclipse& error) {
      return errorAnswer(404, error.what());
    } catch (const cli::ArgumentError& error) {
      return errorAnswer(400, error.what());
    } catch (const cli::QueryFailed& error) {
      return errorAnswer(404, error.what());
    }
  }
  const char* page = nullptr;
  if (path == "/") {
    page = "index.html";
  } else if (path == "/eclipses") {
    page = "eclipses.html";
  } else if (path == "/about") {
    page = "about.html";
  } else if (const auto date = segmentAfter(path, "/eclipse/"); date && looksLikeDate(*date)) {
    page = "eclipse.html";
  } else if (const auto series = segmentAfter(path, "/saros/");
             series && series->size() <= 4 &&
             std::all_of(series->begin(), series->end(),
                         [](char c) { return (c >= '0' && c <= '9') || c == '-'; })) {
    page = "saros.html";
  } else if (const auto name = segmentAfter(path, "/static/")) {
    if (const PageFile* file = pageFile(*name)) return fileAnswer(*file);
    return notFoundPage();
  } else if (path == "/favicon.ico") {
    if (const PageFile* file = pageFile("favicon.svg")) return fileAnswer(*file);
    return notFoundPage();
  }
  if (page == nullptr) return notFoundPage();
  if (const PageFile* file = pageFile(page)) return fileAnswer(*file);
  return notFoundPage();
}

WebAnswer Site::api(const WebRequest& request) const {
  const std::string_view path = request.path;
  if (path == "/api/list") {
    SubcommandArguments arguments =
        argumentsOf(request, {kFrom, kTo, kUmbral, kKind, kMinMagnitude, kSeen, kFormat, kTime,
                              kZone});
    if (arguments.from.empty()) throw cli::ArgumentError("from is missing: the first year");
    return ran(cli::runListCommand, arguments, canon_);
  }
  if (const auto date = segmentAfter(path, "/api/show/")) {
    SubcommandArguments arguments = argumentsOf(request, {kDeltaT, kFormat, kTime, kZone});
    arguments.date = std::string(*date);
    return ran(cli::runShowCommand, arguments, canon_);
  }
  if (path == "/api/visible") {
    SubcommandArguments arguments =
        argumentsOf(request, {kFrom, kTo, kPlace, kLatitude, kLongitude, kZone, kAll, kUmbral,
                              kKind, kMinMagnitude, kSeen, kFormat, kTime});
    if (arguments.from.empty()) throw cli::ArgumentError("from is missing: the first year");
    return ran(cli::runVisibleCommand, arguments, canon_);
  }
  if (path == "/api/next") {
    SubcommandArguments arguments = argumentsOf(
        request, {kPlace, kLatitude, kLongitude, kZone, kCount, kUmbral, kKind, kMinMagnitude,
                  kSeen, kFormat, kTime, Parameter{"from", &A::fromDate}});
    return ran(cli::runNextCommand, arguments, canon_);
  }
  if (const auto series = segmentAfter(path, "/api/saros/")) {
    SubcommandArguments arguments =
        argumentsOf(request, {kKind, kMinMagnitude, kSeen, kFormat, kTime, kZone});
    arguments.series = std::string(*series);
    return ran(cli::runSarosCommand, arguments, canon_);
  }
  if (path == "/api/places") {
    SubcommandArguments arguments =
        argumentsOf(request, {Parameter{"q", &A::topic}, kCount, kFormat,
                              Parameter{"zone", &A::zone},
                              Parameter{"complete", nullptr, &A::beginning}});
    if (!arguments.topic.empty()) arguments.query = {arguments.topic};
    arguments.topic.clear();
    if (arguments.query.empty() && arguments.zone.empty()) {
      throw cli::ArgumentError("q is missing: a place name, such as Tokyo");
    }
    return ran(cli::runPlacesCommand, arguments, canon_);
  }
  if (const auto date = segmentAfter(path, "/api/track/")) {
    SubcommandArguments arguments =
        argumentsOf(request, {kPlace, kLatitude, kLongitude, kZone, kDeltaT});
    arguments.date = std::string(*date);
    return ran(cli::writeTrackJson, arguments, canon_);
  }
  if (const auto file = segmentAfter(path, "/api/map/")) {
    return picture(*file, request, canon_, true);
  }
  if (const auto file = segmentAfter(path, "/api/draw/")) {
    return picture(*file, request, canon_, false);
  }
  return errorAnswer(404, "no such path: " + std::string(path.substr(0, 80)));
}

}  // namespace umbrarium::web
