#include "web/page_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace umbrarium::web {

const PageFile* pageFile(std::string_view name) {
  const std::vector<PageFile>& files = pageFiles();
  const auto found = std::find_if(files.begin(), files.end(),
                                  [&](const PageFile& file) { return file.name == name; });
  return found == files.end() ? nullptr : &*found;
}

std::string_view mediaTypeOf(std::string_view name) {
  struct Type {
    std::string_view extension, mediaType;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},   {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"}, {".mjs", "text/javascript; charset=utf-8"},
      {".svg", "image/svg+xml"},               {".ico", "image/x-icon"},
      {".png", "image/png"},                   {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const Type& type : kTypes) {
    if (name.ends_with(type.extension)) return type.mediaType;
  }
  return "application/octet-stream";
}

std::string entityTagOf(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3u;
  }
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace umbrarium::web
