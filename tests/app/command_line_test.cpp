// The command line: what each form prints, where, and the exit status.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace umbrarium::app {
namespace {

namespace fs = std::filesystem;

struct Parsed {
  CommandLineResult result;
  ProgramSettings settings;
  std::string out;
  std::string err;
};

Parsed parse(const std::vector<std::string>& arguments,
             const std::optional<fs::path>& executable = std::nullopt) {
  Parsed parsed;
  std::ostringstream out, err;
  parsed.result = parseCommandLine(arguments, executable, parsed.settings, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

class CommandLineTest : public ::testing::Test {
 protected:
  testing::WorkFolder folder_{"command-line"};
};

TEST_F(CommandLineTest, HelpGoesToStandardOutputAndEndsWithStatus0) {
  for (const auto& arguments :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--canon", "x", "--help"}}) {
    const Parsed parsed = parse(arguments);
    EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitOk);
    EXPECT_EQ(parsed.result.exitStatus, 0);
    EXPECT_EQ(parsed.out, usageText());
    EXPECT_EQ(parsed.err, "");
  }
  // What the usage tells: the options, where the canon is looked for, list
  // files, piped use and the exit statuses; no line wider than 80 columns.
  const std::string usage = usageText();
  for (const char* part :
       {"--canon FILE", "--help", "--version", "share/umbrarium/TENEBRA.TXT", "current folder",
        "List files", "not a terminal", "NO_COLOR", "Exit status", "130"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(CommandLineTest, WrongCommandLinesPrintTheUsageOnStandardErrorWithStatus2) {
  const struct {
    std::vector<std::string> arguments;
    std::string problem;
  } cases[] = {
      {{"--colour"}, "umbrarium: unknown option '--colour'\n"},
      {{"--\x1b[2J"}, "umbrarium: unknown option '--?[2J'\n"},
      {{"-h"}, "umbrarium: unknown option '-h'\n"},
      {{"--canon"}, "umbrarium: option '--canon' needs a FILE\n"},
      {{"--canon="}, "umbrarium: option '--canon' needs a FILE\n"},
      {{"TENEBRA.TXT"}, "umbrarium: unexpected argument 'TENEBRA.TXT'\n"},
      {{"--", "--help"}, "umbrarium: unexpected argument '--help'\n"},
      {{"--help", "--bad"}, "umbrarium: unknown option '--bad'\n"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitError) << c.problem;
    EXPECT_EQ(parsed.result.exitStatus, 2) << c.problem;
    EXPECT_EQ(parsed.out, "") << c.problem;
    EXPECT_EQ(parsed.err, c.problem + usageText());
  }
}

TEST_F(CommandLineTest, VersionTellsTheCanonsEclipsesOrWhereItWasLookedFor) {
  std::ofstream("mine.txt", std::ios::binary) << " 2007  8 28  1\r\n 2008  2 21  1\r\n";
  Parsed parsed = parse({"--version", "--canon=mine.txt"});
  EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitOk);
  EXPECT_EQ(parsed.out, std::string("umbrarium ") + UMBRARIUM_VERSION_TEXT +
                            "\nCanon: 2 eclipses from 2007 to 2008, computed with the Swiss "
                            "Ephemeris (JPL DE431), in " +
                            (folder_.path() / "mine.txt").string() + "\n");

  parsed = parse({"--version"}, folder_.path() / "bin/umbrarium");
  EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitOk);
  EXPECT_EQ(parsed.out, std::string("umbrarium ") + UMBRARIUM_VERSION_TEXT +
                            "\nCanon: not found (looked in " +
                            (folder_.path() / "TENEBRA.TXT").string() + ", " +
                            (folder_.path() / "share/umbrarium/TENEBRA.TXT").string() + ")\n");
}

TEST_F(CommandLineTest, TheCanonGivenIsTheOneUsedAndAMissingOneStopsWithStatus1) {
  std::ofstream("TENEBRA.TXT") << " 2007  8 28  1\r\n";
  std::ofstream("other.txt") << " 2007  8 28  1\r\n";
  Parsed parsed = parse({"--canon", "other.txt"});
  EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::Continue);
  EXPECT_EQ(parsed.settings.canon.path, fs::path("other.txt"));

  parsed = parse({});
  EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::Continue);
  EXPECT_EQ(parsed.settings.canon.path, fs::path("TENEBRA.TXT"));
  EXPECT_EQ(parsed.out + parsed.err, "");

  // No fallback to TENEBRA.TXT for a --canon FILE that is not there.
  parsed = parse({"--canon", "missing.txt"});
  EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitError);
  EXPECT_EQ(parsed.result.exitStatus, 1);
  EXPECT_EQ(parsed.err, "umbrarium: File not found: the canon file " +
                            (folder_.path() / "missing.txt").string() + " does not exist\n");
}

}  // namespace
}  // namespace umbrarium::app
