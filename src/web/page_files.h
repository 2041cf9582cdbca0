// The files of the web page (HTML, CSS, JavaScript, icons), compiled into
// the program from src/web/pages, so that the binary is the whole page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace umbrarium::web {

struct PageFile {
  std::string_view name;   // "index.html"
  std::string_view bytes;
};

// Every file, by name in byte order.
const std::vector<PageFile>& pageFiles();

// The file of that name; none for another name.
const PageFile* pageFile(std::string_view name);

// The media type of a file by its name's extension: "text/html;
// charset=utf-8", "application/javascript"…; "application/octet-stream"
// for another.
std::string_view mediaTypeOf(std::string_view name);

// A strong validator of the bytes, for ETag and If-None-Match: a quoted
// 64-bit FNV-1a hash in hexadecimal.
std::string entityTagOf(std::string_view bytes);

}  // namespace umbrarium::web
