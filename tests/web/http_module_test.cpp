// The HTTP server is a module (umbrarium-http.so) that `umbrarium serve`
// alone loads: the program links no HTTP, TLS or compression library, runs
// every other subcommand without the module, looks for it in the installed
// layout first and then beside itself, and says in one line why it cannot
// serve when the module is missing, broken or of another build.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/program_run.h"
#include "web/http_exchange.h"
#include "web/http_transport.h"

namespace umbrarium::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCanon = std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT";

// A fresh temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "umbrarium-module-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = fs::canonical(pattern);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A copy of the program in PREFIX/bin, as installed, with no module beside
// it unless one is put there.
struct ProgramCopy {
  TemporaryFolder prefix;
  fs::path program() const { return prefix.path() / "bin/umbrarium"; }
  fs::path installedModule() const { return prefix.path() / "lib/umbrarium/umbrarium-http.so"; }
  fs::path besideModule() const { return prefix.path() / "bin/umbrarium-http.so"; }

  ProgramCopy() {
    fs::create_directories(prefix.path() / "bin");
    fs::copy_file(UMBRARIUM_PROGRAM, program());
  }
  static void put(const fs::path& module, const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::copy_file(module, at, fs::copy_options::overwrite_existing);
  }
  ProgramRun run(std::vector<std::string> arguments) const {
    Command command;
    command.arguments = {program().string(), "--canon", kCanon};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    command.folder = prefix.path();
    command.timeLimit = std::chrono::seconds(120);
    return umbrarium::testing::run(command);
  }
};

std::string linkedLibraries(const fs::path& file) {
  Command ldd;
  ldd.arguments = {"ldd", file.string()};
  const ProgramRun listed = umbrarium::testing::run(ldd);
  EXPECT_EQ(listed.status, 0) << listed.err;
  return listed.out;
}

TEST(HttpModule, AloneLinksTheHttpTlsAndCompressionLibraries) {
  const std::string program = linkedLibraries(UMBRARIUM_PROGRAM);
  ASSERT_NE(program.find("libc.so"), std::string::npos) << program;
  for (const char* library : {"httplib", "libssl", "libcrypto", "brotli"}) {
    EXPECT_EQ(program.find(library), std::string::npos) << library << " in\n" << program;
  }
  const std::string module = linkedLibraries(UMBRARIUM_HTTP_MODULE);
  EXPECT_NE(module.find("libcpp-httplib.so"), std::string::npos) << module;
}

TEST(HttpModule, EverySubcommandButServeRunsWithoutIt) {
  const ProgramCopy copy;
  const ProgramRun version = copy.run({"--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("umbrarium " UMBRARIUM_VERSION_TEXT "\n", 0), 0u) << version.out;
  const ProgramRun show = copy.run({"show", "2025-09-07", "--format", "csv"});
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("\r\n2025-09-07,total,"), std::string::npos) << show.out;
  const ProgramRun list = copy.run({"list", "2025", "2026"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.err, "");
}

// Where the modules are put, and what `serve` says: the reason after the
// path of the module it tried, or, when the reason is empty, nothing (it
// serves, and ends with status 0 on SIGTERM).
TEST(HttpModule, ServeSaysWhyItCannotStart) {
  const std::string ownStamp = umbrarium::web::httpBuildStamp(UMBRARIUM_VERSION_TEXT);
  const std::string otherStamp = umbrarium::web::httpBuildStamp("0.0.1");
  struct Case {
    std::string name;
    std::optional<fs::path> installed, beside;  // the modules put in lib/umbrarium/ and bin/
    std::string reason;                         // after "PATH: "; empty: it serves
    bool installedNamed = false;                // the path named is lib/umbrarium's, else bin/'s
  };
  const fs::path module = UMBRARIUM_HTTP_MODULE;
  const fs::path otherBuild = UMBRARIUM_OTHER_BUILD_MODULE;
  const fs::path noEntry = UMBRARIUM_NO_ENTRY_MODULE;
  const fs::path notALibrary = fs::path(UMBRARIUM_SOURCE_DIR) / "README.md";
  const Case cases[] = {
      {"the installed layout", module, std::nullopt, "", false},
      {"the build tree", std::nullopt, module, "", false},
      {"a module of another build", otherBuild, std::nullopt,
       "a module of another build (" + otherStamp + "), not of " + ownStamp, true},
      {"the installed layout before the build tree", otherBuild, module,
       "a module of another build (" + otherStamp + "), not of " + ownStamp, true},
      {"the installed layout before the build tree, a good one", module, otherBuild, "", false},
      {"a library without the entry point", std::nullopt, noEntry,
       "undefined symbol: " + std::string(umbrarium::web::kHttpListenerEntry), false},
      {"a file that is no library", std::nullopt, notALibrary, "invalid ELF header", false},
  };
  for (const Case& c : cases) {
    const ProgramCopy copy;
    if (c.installed) ProgramCopy::put(*c.installed, copy.installedModule());
    if (c.beside) ProgramCopy::put(*c.beside, copy.besideModule());
    if (c.reason.empty()) {
      Command command;
      command.arguments = {copy.program().string(), "--canon", kCanon, "serve", "--port", "0"};
      command.timeLimit = std::chrono::seconds(120);
      Process server(command);
      const std::string out = serverAddress(server);
      const int port = portOfAddress(out);
      ASSERT_GT(port, 0) << c.name << ": " << out;
      EXPECT_EQ(exchange(port, "/api/show/2025-09-07").status, 200) << c.name;
      ::kill(server.pid(), SIGTERM);
      const ProgramRun ended = server.finish();
      EXPECT_EQ(ended.status, 0) << c.name << ": " << ended.err;
      EXPECT_EQ(ended.err, "") << c.name;
      continue;
    }
    const ProgramRun serve = copy.run({"serve", "--port", "0"});
    EXPECT_EQ(serve.status, 1) << c.name;
    EXPECT_EQ(serve.out, "") << c.name;
    const fs::path named = c.installedNamed ? copy.installedModule() : copy.besideModule();
    EXPECT_EQ(serve.err,
              "umbrarium: cannot start the web server: " + named.string() + ": " + c.reason + "\n")
        << c.name;
  }
}

TEST(HttpModule, ServeNamesEveryPlaceLookedInWhenThereIsNone) {
  const ProgramCopy copy;
  const ProgramRun serve = copy.run({"serve", "--port", "0"});
  EXPECT_EQ(serve.status, 1);
  EXPECT_EQ(serve.out, "");
  EXPECT_EQ(serve.err, "umbrarium: cannot start the web server: " +
                           copy.installedModule().string() + ", " + copy.besideModule().string() +
                           ": cannot open shared object file: No such file or directory\n");
}

}  // namespace
}  // namespace umbrarium::testing
