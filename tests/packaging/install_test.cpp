// The program as installed by `cmake --install` and as unpacked from its
// Debian package: run from an empty folder far from the build, it finds its
// canon and its HTTP module beside its bin/ folder; its bash completion
// completes; its manual page is clean roff that documents every option and
// output field; and the package is one that lintian passes, with the
// project's version and licence.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"
#include "web/http_exchange.h"

namespace {

namespace fs = std::filesystem;

using umbrarium::testing::readBytes;
using umbrarium::testing::WorkFolder;

const fs::path kSource = UMBRARIUM_SOURCE_DIR;
const fs::path kBuild = UMBRARIUM_BINARY_DIR;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

using umbrarium::testing::Command;
using umbrarium::testing::exchange;
using umbrarium::testing::HttpAnswer;
using umbrarium::testing::portOfAddress;
using umbrarium::testing::Process;
using umbrarium::testing::ProgramRun;
using umbrarium::testing::serverAddress;

// `arguments` run in `folder`, with `input` on standard input; past
// `timeLimit` the test fails.
ProgramRun runIn(const fs::path& folder, std::vector<std::string> arguments,
                 const std::string& input = "",
                 std::chrono::seconds timeLimit = std::chrono::seconds(300)) {
  umbrarium::testing::Command command;
  command.arguments = std::move(arguments);
  command.folder = folder;
  command.input = input;
  command.timeLimit = timeLimit;
  return umbrarium::testing::run(command);
}

bool haveCommand(const std::string& name) {
  return umbrarium::testing::onPath(name).has_value();
}

const char* const kCompletionFile = "share/bash-completion/completions/umbrarium";

// What bash, having sourced the completion `script`, offers for the command
// line `words`, whose last word is the one being completed.
std::string completions(const fs::path& folder, const fs::path& script,
                        const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& word : words) {
    array += ' ';
    array += quoted(word);
  }
  const std::string program = "source " + quoted(script.string()) + " && COMP_WORDS=(" + array +
                              ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                              " && _umbrarium; echo \"${COMPREPLY[*]}\"";
  return runIn(folder, {"bash", "-c", program}).out;
}

// The installed program `program` (under `prefix`), run from an empty
// folder: option 1 writes the list of 2001 to 2010 from the installed canon,
// and the command line answers as documented.
void checkInstalledProgram(const fs::path& prefix, const fs::path& program) {
  WorkFolder empty("umbrarium-empty", WorkFolder::Current::Stay);
  const std::string run = program.string();

  const ProgramRun list = runIn(empty.path(), {run}, "1\n2001\n2010\nU\nA\nY\nALL\n\n0\n");
  EXPECT_EQ(list.status, 0) << list.out << list.err;
  EXPECT_EQ(list.err, "");
  EXPECT_EQ(readBytes(empty.path() / "ALL.TXT"),
            readBytes(kSource / "tests/lists/golden/ALL-2001-2010-UT.TXT"));
  EXPECT_FALSE(fs::exists(empty.path() / "TENEBRA.TXT"));

  const ProgramRun help = runIn(empty.path(), {run, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: umbrarium [--canon FILE]", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const ProgramRun version = runIn(empty.path(), {run, "--version"});
  EXPECT_EQ(version.status, 0);
  const fs::path canon = fs::canonical(prefix) / "share/umbrarium/TENEBRA.TXT";
  EXPECT_EQ(version.out, "umbrarium " UMBRARIUM_VERSION_TEXT
                         "\nCanon: 14459 eclipses from -1999 to 4000, computed with the Swiss "
                         "Ephemeris (JPL DE431), in " +
                             canon.string() + "\n");

  const ProgramRun missing = runIn(empty.path(), {run, "--canon", "nowhere.txt"}, "0\n");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "umbrarium: File not found: nowhere.txt in " +
                             fs::canonical(empty.path()).string() +
                             " (No such file or directory)\n");

  const ProgramRun unknown = runIn(empty.path(), {run, "--colour"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "umbrarium: unknown option '--colour'\ntry 'umbrarium --help'\n");

  // A subcommand finds the installed canon too.
  const ProgramRun show = runIn(empty.path(), {run, "show", "2007-08-28", "--format", "csv"});
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("\r\n2007-08-28,total,128,"), std::string::npos) << show.out;

  // So does the server, and its page is in the program; its HTTP module is
  // found in lib/umbrarium, the only place it is.
  EXPECT_TRUE(fs::is_regular_file(prefix / "lib/umbrarium/umbrarium-http.so"));
  EXPECT_FALSE(fs::exists(prefix / "bin/umbrarium-http.so"));
  Command serve;
  serve.arguments = {run, "serve", "--port", "0"};
  serve.folder = empty.path();
  serve.timeLimit = std::chrono::seconds(60);
  Process server(serve);
  const std::string address = serverAddress(server);
  const int port = portOfAddress(address);
  ASSERT_GT(port, 0) << address;
  const HttpAnswer page = exchange(port, "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
  const HttpAnswer api = exchange(port, "/api/show/2007-08-28?format=csv");
  EXPECT_EQ(api.body, show.out);
  ::kill(server.pid(), SIGTERM);
  EXPECT_EQ(server.finish().status, 0);
}

// `cmake --install` of this build into `prefix`.
ProgramRun installInto(const fs::path& prefix) {
  return runIn(prefix, {CMAKE_COMMAND, "--install", kBuild.string(), "--prefix", prefix.string()});
}

TEST(InstalledLayout, RunsFromAnyFolderWithItsOwnCanon) {
  WorkFolder prefix("umbrarium-prefix", WorkFolder::Current::Stay);
  const ProgramRun install = installInto(prefix.path());
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  for (const char* file :
       {"bin/umbrarium", "lib/umbrarium/umbrarium-http.so", "share/umbrarium/TENEBRA.TXT",
        "share/man/man1/umbrarium.1.gz", "share/doc/umbrarium/README.md",
        "share/doc/umbrarium/copyright", "share/doc/umbrarium/changelog.gz",
        "share/doc/umbrarium/sites.csv", kCompletionFile}) {
    EXPECT_TRUE(fs::is_regular_file(prefix.path() / file)) << file;
  }
  checkInstalledProgram(prefix.path(), prefix.path() / "bin/umbrarium");
}

TEST(InstalledLayout, BashCompletesTheCommandLine) {
  WorkFolder prefix("umbrarium-prefix", WorkFolder::Current::Stay);
  const ProgramRun install = installInto(prefix.path());
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  const fs::path script = prefix.path() / kCompletionFile;

  const ProgramRun registered =
      runIn(prefix.path(),
            {"bash", "-c", "source " + quoted(script.string()) + " && complete -p umbrarium"});
  EXPECT_EQ(registered.out, "complete -F _umbrarium umbrarium\n") << registered.err;

  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {{"umbrarium", "li"}, "list"},
      {{"umbrarium", "list", "2007", "--format", ""}, "text csv json"},
      {{"umbrarium", "show", "2007-08-28", "-t", ""}, "ut tt"},
      {{"umbrarium", "visible", "2025", "--pl"}, "--place"},
      {{"umbrarium", "next", "--place", "Tokyo", "--format", ""}, "text csv json ics"},
      {{"umbrarium", "next", "--place", "Tokyo", "--tz", "l"}, "local lmt"},
      {{"umbrarium", "visible", "2025", "--tz", "Asia/Tok"}, "Asia/Tokyo"},
      {{"umbrarium", "n"}, "next"},
      {{"umbrarium", "help", "s"}, "show saros serve"},
      {{"umbrarium", "pl"}, "places"},
      {{"umbrarium", "places", "Paris", "--co"}, "--count"},
      {{"umbrarium", "places", "-n", "3", "-f", ""}, "text csv json"},
      {{"umbrarium", "--canon", (prefix.path() / "share/umbrarium/TENEBRA.T").string()},
       (prefix.path() / "share/umbrarium/TENEBRA.TXT").string()},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(completions(prefix.path(), script, one.words), one.offered + "\n")
        << one.words.back();
  }
}

// The Debian package of this build, made by `cpack -G DEB` in `folder`;
// empty (with the test failed) when none was made.
fs::path buildPackage(const fs::path& folder) {
  // The package's build of the tree may take a while on a busy machine.
  const ProgramRun pack = runIn(folder,
                                {CPACK_COMMAND, "-G", "DEB", "--config",
                                 (kBuild / "CPackConfig.cmake").string(), "-B", folder.string()},
                                "", std::chrono::seconds(1200));
  EXPECT_EQ(pack.status, 0) << pack.out << pack.err;
  fs::path package;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".deb") package = entry.path();
  }
  EXPECT_FALSE(package.empty()) << pack.out;
  return package;
}

TEST(DebianPackage, UnpacksToAProgramThatFindsItsCanon) {
  for (const char* command : {"dpkg-deb", "dpkg-shlibdeps"}) {
    if (!haveCommand(command)) GTEST_SKIP() << command << " is not installed (scripts/deps.sh)";
  }
  WorkFolder work("umbrarium-package", WorkFolder::Current::Stay);
  const fs::path package = buildPackage(work.path());
  ASSERT_FALSE(package.empty());
  EXPECT_EQ(package.filename().string().rfind("umbrarium_" UMBRARIUM_VERSION_TEXT "_", 0), 0u)
      << package;

  const ProgramRun contents = runIn(work.path(), {"dpkg-deb", "-c", package.string()});
  for (const char* path :
       {"./usr/bin/umbrarium", "./usr/lib/umbrarium/umbrarium-http.so",
        "./usr/share/umbrarium/TENEBRA.TXT", "./usr/share/man/man1/umbrarium.1.gz",
        "./usr/share/doc/umbrarium/copyright", "./usr/share/doc/umbrarium/changelog.gz",
        "./usr/share/doc/umbrarium/sites.csv",
        "./usr/share/bash-completion/completions/umbrarium"}) {
    EXPECT_NE(contents.out.find(std::string(path) + "\n"), std::string::npos) << path << " not in\n"
                                                                              << contents.out;
  }
  const ProgramRun fields =
      runIn(work.path(), {"dpkg-deb", "-f", package.string(), "Package", "Maintainer", "Depends"});
  EXPECT_NE(fields.out.find("Package: umbrarium\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Maintainer: Umbrarium maintainers <"), std::string::npos)
      << fields.out;
  // Computed by dpkg-shlibdeps from the libraries the program and its HTTP
  // module link.
  EXPECT_NE(fields.out.find("libc6 (>= "), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libstdc++6 (>= "), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("zlib1g (>= "), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libcpp-httplib"), std::string::npos) << fields.out;

  const fs::path root = work.path() / "root";
  const ProgramRun unpack = runIn(work.path(), {"dpkg-deb", "-x", package.string(), "root"});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  checkInstalledProgram(root / "usr", root / "usr/bin/umbrarium");
}

// Debian's own checker finds no error and no warning in the package (notes
// and pedantic remarks are let be; the package's overrides name the two
// that do not apply).
TEST(DebianPackage, IsLintianClean) {
  for (const char* command : {"dpkg-deb", "dpkg-shlibdeps", "lintian"}) {
    if (!haveCommand(command)) GTEST_SKIP() << command << " is not installed (scripts/deps.sh)";
  }
  WorkFolder work("umbrarium-lintian", WorkFolder::Current::Stay);
  const fs::path package = buildPackage(work.path());
  ASSERT_FALSE(package.empty());
  const ProgramRun lint =
      runIn(work.path(), {"lintian", "--fail-on", "error,warning", package.string()}, "",
            std::chrono::seconds(900));
  std::istringstream lines(lint.out);
  int complaints = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) {
      ADD_FAILURE() << line;
      ++complaints;
    }
  }
  // lintian's status: 0 when clean, 1 when it could not check, 2 on an error
  // or a warning.
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(complaints, 0) << lint.out;
}

// The one version, project(VERSION), in the manual page's header and the
// newest entry of the changelog; the copyright file's licence of the project
// is the text of LICENSE.
TEST(DebianPackage, CarriesTheVersionAndTheLicence) {
  const std::string page = readBytes(kBuild / "packaging/umbrarium.1");
  const std::string header = page.substr(0, page.find('\n'));
  EXPECT_EQ(header.rfind(".TH UMBRARIUM 1 ", 0), 0u) << header;
  EXPECT_NE(header.find(" \"umbrarium " UMBRARIUM_VERSION_TEXT "\" "), std::string::npos) << header;
  const std::string changelog = readBytes(kSource / "packaging/changelog");
  EXPECT_EQ(changelog.rfind("umbrarium (" UMBRARIUM_VERSION_TEXT ") ", 0), 0u) << changelog;

  // LICENSE after its title and copyright line, against the copyright
  // file's Expat paragraph unfolded (" ." is an empty line).
  const std::string licence = readBytes(kSource / "LICENSE");
  const std::size_t permission = licence.find("Permission is hereby granted");
  ASSERT_NE(permission, std::string::npos);
  EXPECT_NE(licence.find("Copyright (c) 2026 The Umbrarium project\n"), std::string::npos);
  const std::string copyright = readBytes(kSource / "packaging/copyright");
  // The stand-alone paragraph of the licence, after a blank line.
  const std::string heading = "\n\nLicense: Expat\n";
  const std::size_t start = copyright.find(heading);
  ASSERT_NE(start, std::string::npos) << copyright;
  std::istringstream paragraph(copyright.substr(start + heading.size()));
  std::string unfolded;
  for (std::string line; std::getline(paragraph, line) && !line.empty();) {
    unfolded += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  EXPECT_EQ(unfolded, licence.substr(permission));
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 The Umbrarium project\nLicense: Expat\n"),
            std::string::npos);
}

// The README's run command on a tree that has never been built: it says that
// it configures and builds, then starts the program in run/ beside its copy
// of the canon; a second start has nothing to build and says nothing.
TEST(RunCommand, BuildsAFreshTreeThenStartsSilently) {
  WorkFolder work("umbrarium-fresh", WorkFolder::Current::Stay);
  const fs::path tree = work.path() / "tree";
  fs::create_directory(tree);
  for (const auto& entry : fs::directory_iterator(kSource)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("build", 0) == 0 || name == "run" || name == ".git") continue;
    fs::copy(entry.path(), tree / name, fs::copy_options::recursive);
  }
  // The first start builds the whole program: long on a busy machine.
  const std::vector<std::string> command = {"bash", (tree / "scripts/run.sh").string(),
                                            "--version"};
  const std::string version =
      "umbrarium " UMBRARIUM_VERSION_TEXT
      "\nCanon: 14459 eclipses from -1999 to 4000, computed with the Swiss Ephemeris (JPL DE431), "
      "in " +
      (fs::canonical(tree) / "run/TENEBRA.TXT").string() + "\n";

  const ProgramRun first = runIn(work.path(), command, "", std::chrono::seconds(1500));
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(first.out, version);
  EXPECT_NE(first.err.find("Configuring the build in build/release\n"), std::string::npos)
      << first.err;
  EXPECT_NE(first.err.find("Building the program in build/release"), std::string::npos)
      << first.err;

  const ProgramRun second = runIn(work.path(), command, "", std::chrono::seconds(600));
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, version);
  EXPECT_EQ(second.err, "");
}

TEST(ManualPage, IsCleanRoff) {
  if (!haveCommand("groff")) GTEST_SKIP() << "groff is not installed (scripts/deps.sh)";
  WorkFolder work("umbrarium-man", WorkFolder::Current::Stay);
  const ProgramRun lint = runIn(work.path(), {"groff", "-man", "-Tutf8", "-ww", "-z",
                                              (kBuild / "packaging/umbrarium.1").string()});
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.err, "");
  // Every option of --help and of the subcommands' help is documented.
  const std::string page = readBytes(kBuild / "packaging/umbrarium.1");
  for (const char* option :
       {"\\-\\-canon", "\\-\\-help", "\\-\\-version", "NO_COLOR", "TERM", "\\-\\-format",
        "\\-\\-time", "\\-\\-umbral", "\\-\\-delta\\-t", "\\-\\-lat", "\\-\\-lon", "\\-\\-place",
        "\\-\\-all", "\\-\\-tz", "\\-\\-count", "\\-\\-from", ".B umbrarium list",
        ".B umbrarium show", ".B umbrarium visible", ".B umbrarium next", ".B umbrarium saros",
        ".B umbrarium help", ".B umbrarium places", ".SH PLACES"}) {
    EXPECT_NE(page.find(option), std::string::npos) << option;
  }
}

// Every member of the JSON that `show` and `visible` write (a superset of
// those of `list` and `saros`) has its entry in OUTPUT FIELDS.
TEST(ManualPage, DocumentsEveryOutputField) {
  WorkFolder work("umbrarium-fields", WorkFolder::Current::Stay);
  const std::vector<std::string> program = {(kBuild / "src/umbrarium").string(), "--canon",
                                            (kSource / "data/TENEBRA.TXT").string()};
  const auto answer = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), program.begin(), program.end());
    return runIn(work.path(), arguments).out;
  };
  // 2029-12-20 is seen in part from Tokyo: it has every member.
  const std::string showJson = answer({"show", "2007-08-28", "--format", "json"});
  const std::string visibleJson =
      answer({"visible", "2029", "--place", "39", "--umbral", "--format", "json"});
  std::set<std::string> members;
  const std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& value) {
    if (value.is_object()) {
      for (const auto& [key, member] : value.items()) {
        members.insert(key);
        collect(member);
      }
    } else if (value.is_array()) {
      for (const nlohmann::json& element : value) collect(element);
    }
  };
  // Babylon in -400 to -350: eclipses whose verdict hangs on Delta T.
  const std::string uncertainJson = answer({"visible", "-400", "-350", "--lat", "32.5364",
                                            "--lon", "44.4208", "--format", "json"});
  collect(nlohmann::json::parse(showJson));
  collect(nlohmann::json::parse(visibleJson));
  collect(nlohmann::json::parse(uncertainJson));
  EXPECT_EQ(members.count("verdict_changes"), 1u) << uncertainJson.substr(0, 400);
  EXPECT_TRUE(members.count("rise_set") == 1 && members.count("radii") == 1) << visibleJson;

  const std::string page = readBytes(kBuild / "packaging/umbrarium.1");
  const std::size_t start = page.find(".SH OUTPUT FIELDS");
  ASSERT_NE(start, std::string::npos);
  const std::string section = page.substr(start, page.find("\n.SH ", start) - start);
  // A tag of its own (.B name), or one of a tag's list (.BR sublunar " (" lat ", " lon ).
  std::set<std::string> tagged;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".B ", 0) != 0 && line.rfind(".BR ", 0) != 0) continue;
    std::string word;
    for (const char c : line.substr(line.find(' ') + 1) + " ") {
      if (c == ' ' || c == '"' || c == ',') {
        if (!word.empty()) tagged.insert(word);
        word.clear();
      } else {
        word += c;
      }
    }
  }
  for (const std::string& name : members) EXPECT_EQ(tagged.count(name), 1u) << name;
}

}  // namespace
