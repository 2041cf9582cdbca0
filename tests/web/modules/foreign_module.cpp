// Modules that `umbrarium serve` must refuse, for tests/web/http_module_test:
// with UMBRARIUM_OTHER_BUILD, one whose entry point was built for another
// version of the program; without it, a library that has no entry point.
#include "web/http_transport.h"

#ifdef UMBRARIUM_OTHER_BUILD

extern "C" umbrarium::web::HttpListener* UMBRARIUM_HTTP_LISTENER_ENTRY(
    const char* programStamp, const umbrarium::web::HttpHandler* handler,
    const char** moduleStamp) {
  static const std::string stamp = umbrarium::web::httpBuildStamp("0.0.1");
  (void)programStamp;
  (void)handler;
  *moduleStamp = stamp.c_str();
  return nullptr;
}

#else

extern "C" int umbrarium_http_nothing() {
  return 0;
}

#endif
