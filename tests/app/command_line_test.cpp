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
  // What the usage tells: the subcommands, the options, where the canon is
  // looked for and the exit statuses; it fits a screen of 80 x 25.
  const std::string usage = usageText();
  for (const char* part :
       {"list FROM [TO]", "show DATE", "visible FROM [TO]", "saros N", "help SUBCOMMAND",
        "--format", "--time", "--canon FILE", "--help", "--version", "share/umbrarium/TENEBRA.TXT",
        "Exit status", "141", "130"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  std::istringstream lines(usage);
  int lineCount = 0;
  for (std::string line; std::getline(lines, line); ++lineCount) {
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_LE(lineCount, 24);
}

// Each wrong command line gets one line naming the argument and what it
// expects, then where to find help, with status 2; nothing on standard
// output and no canon needed.
TEST_F(CommandLineTest, WrongCommandLinesGetOneLineAndStatus2) {
  const struct {
    std::vector<std::string> arguments;
    std::string problem;
  } cases[] = {
      {{"--colour"}, "umbrarium: unknown option '--colour'\n"},
      {{"--\x1b[2J"}, "umbrarium: unknown option '--?[2J'\n"},
      {{"-x"}, "umbrarium: unknown option '-x'\n"},
      {{"--canon"}, "umbrarium: option '--canon' needs a value\n"},
      {{"--canon="}, "umbrarium: option '--canon' needs a value\n"},
      {{"TENEBRA.TXT"}, "umbrarium: unexpected argument 'TENEBRA.TXT'\n"},
      {{"--", "--help"}, "umbrarium: unexpected argument '--help'\n"},
      {{"--help", "--bad"}, "umbrarium: unknown option '--bad'\n"},
      {{"list"}, "umbrarium: FROM is missing: the first year\n"},
      {{"list", "2000", "--colour"}, "umbrarium: unknown option '--colour'\n"},
      {{"list", "2000", "2001", "2002"}, "umbrarium: unexpected argument '2002'\n"},
      {{"list", "-2000"}, "umbrarium: invalid FROM '-2000': expected a year from -1999 to 4000\n"},
      {{"list", "4001"}, "umbrarium: invalid FROM '4001': expected a year from -1999 to 4000\n"},
      {{"list", "2000.5"},
       "umbrarium: invalid FROM '2000.5': expected a year from -1999 to 4000\n"},
      {{"list", "2008", "2007"},
       "umbrarium: invalid TO '2007': expected a year not before FROM (2008)\n"},
      {{"list", "2007", "--format", "xml"},
       "umbrarium: invalid --format 'xml': expected text, csv or json\n"},
      {{"list", "2007", "--format"}, "umbrarium: option '--format' needs a value\n"},
      {{"list", "2007", "--time", "local"},
       "umbrarium: invalid --time 'local': expected ut or tt\n"},
      {{"show"}, "umbrarium: DATE is missing: a date YYYY-MM-DD\n"},
      {{"show", "2007-02-29"},
       "umbrarium: invalid DATE '2007-02-29': expected a date YYYY-MM-DD, such as 2007-08-28 or "
       "-0500-05-15\n"},
      // One of the days skipped when the Gregorian calendar began.
      {{"show", "1582-10-10"},
       "umbrarium: invalid DATE '1582-10-10': expected a day that the calendar has: 1582-10-05 "
       "to 1582-10-14 were skipped when the Gregorian calendar began (1582-10-04 was followed "
       "by 1582-10-15)\n"},
      {{"show", "28/08/2007"},
       "umbrarium: invalid DATE '28/08/2007': expected a date YYYY-MM-DD, such as 2007-08-28 or "
       "-0500-05-15\n"},
      {{"show", "5000-01-01"},
       "umbrarium: invalid DATE '5000-01-01': expected a date in the years -1999 to 4000\n"},
      {{"show", "2007-08-28", "--delta-t", "a minute"},
       "umbrarium: invalid --delta-t 'a minute': expected a number of seconds\n"},
      {{"visible", "2007"}, "umbrarium: a place needs --place, or --lat and --lon\n"},
      {{"visible", "2007", "--lat", "91", "--lon", "0"},
       "umbrarium: invalid --lat '91': expected a latitude from -90 to 90 degrees\n"},
      {{"visible", "2007", "--lat", "45", "--lon", "-180.5"},
       "umbrarium: invalid --lon '-180.5': expected a longitude from -180 to 180 degrees, east "
       "positive\n"},
      {{"visible", "2007", "--place", "44"},
       "umbrarium: invalid --place '44': expected a place number from 1 to 43, or a city's name\n"},
      {{"visible", "2007", "--place", "1", "--lat", "0"},
       "umbrarium: --place cannot be given with --lat and --lon\n"},
      {{"saros", "218"}, "umbrarium: invalid N '218': expected a Saros series from -20 to 217\n"},
      {{"help", "lst"},
       "umbrarium: invalid SUBCOMMAND 'lst': expected list, show, visible, next, saros, places, draw, map, serve or help\n"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitError) << c.problem;
    EXPECT_EQ(parsed.result.exitStatus, 2) << c.problem;
    EXPECT_EQ(parsed.out, "") << c.problem;
    EXPECT_EQ(parsed.err, c.problem + "try 'umbrarium --help'\n");
  }
}

// Two whole lines of the project's canon: its eclipses of 2007 August 28
// and 2008 February 21.
std::string twoCanonLines() {
  const std::string canon = testing::readBytes(testing::projectCanonPath());
  const std::size_t first = canon.find(" 2007  8 28  1");
  const std::size_t second = canon.find(" 2008  2 21  1");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  return canon.substr(first, canon.find('\n', first) + 1 - first) +
         canon.substr(second, canon.find('\n', second) + 1 - second);
}

TEST_F(CommandLineTest, VersionTellsTheCanonsEclipsesOrWhereItWasLookedFor) {
  const std::string lines = twoCanonLines();
  std::ofstream("mine.txt", std::ios::binary) << lines;
  Parsed parsed = parse({"--version", "--canon=mine.txt"});
  EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitOk);
  EXPECT_EQ(parsed.out, std::string("umbrarium ") + UMBRARIUM_VERSION_TEXT +
                            "\nCanon: 2 eclipses from 2007 to 2008, computed with the Swiss "
                            "Ephemeris (JPL DE431), in " +
                            (folder_.path() / "mine.txt").string() + "\n");

  // A file whose lines are not canon lines, or that has none, is not taken
  // for a canon of 0 eclipses, and says where it breaks; one that cannot be
  // read says so.
  std::ofstream("passwd", std::ios::binary) << "root:x:0:0:root:/root:/bin/bash\n";
  std::ofstream("mixed.txt", std::ios::binary) << lines << "root:x:0:0\r\n";
  std::ofstream("cut.txt", std::ios::binary) << lines.substr(0, lines.size() - 100);
  std::ofstream("empty.txt", std::ios::binary) << "\r\n";
  fs::create_directory("folder");
  const struct {
    std::string file, summary;
  } cases[] = {
      {"passwd",
       " is not a canon file: line 1, field year (columns 1-5): holds 'root:', not a whole "
       "number from -1999 to 4000\n"},
      {"mixed.txt",
       " is not a canon file: line 3, field year (columns 1-5): holds 'root:', not a whole "
       "number from -1999 to 4000\n"},
      {"cut.txt",
       " is not a canon file: line 2, field moonRadius0 (columns 150-157): cut short, the "
       "line ends at column 151 of 249\n"},
      {"empty.txt", " is not a canon file: it holds no eclipse\n"},
      {"folder/", " cannot be read\n"},
  };
  for (const auto& c : cases) {
    parsed = parse({"--canon", c.file, "--version"});
    EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitOk) << c.file;
    EXPECT_EQ(parsed.out, std::string("umbrarium ") + UMBRARIUM_VERSION_TEXT + "\nCanon: " +
                              (folder_.path() / c.file).string() + c.summary);
  }
  // Nor do the subcommands answer from such a file as from a canon without
  // eclipses: they say the same.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list", "2007"}, {"next", "--place", "39"}}) {
    std::vector<std::string> arguments = {"--canon", "passwd"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    parsed = parse(arguments);
    EXPECT_EQ(parsed.result.exitStatus, 1) << command.front();
    EXPECT_EQ(parsed.out, "") << command.front();
    EXPECT_EQ(parsed.err, "umbrarium: Not a canon file: passwd in " + folder_.path().string() +
                              ", line 1, field year (columns 1-5): holds 'root:', not a whole "
                              "number from -1999 to 4000\n")
        << command.front();
  }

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
  EXPECT_EQ(parsed.err, "umbrarium: File not found: missing.txt in " + folder_.path().string() +
                            " (No such file or directory)\n");
}

// What cannot be read as the canon is named as it was given (with the
// folder a relative path is taken from), whatever its form.
TEST_F(CommandLineTest, ACanonThatCannotBeReadIsNamedAsGiven) {
  fs::create_directories("eclipses/data");
  const std::string here = folder_.path().string();
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--canon", "eclipses/data/", "list", "2007"},
       "Cannot read the canon file eclipses/data/ in " + here + " (Is a directory)"},
      {{"--canon", here + "/eclipses/data/", "show", "2007-08-28"},
       "Cannot read the canon file " + here + "/eclipses/data/ (Is a directory)"},
      {{"--canon", "eclipses/none.txt"},
       "File not found: eclipses/none.txt in " + here + " (No such file or directory)"},
      {{"--canon", here + "/eclipses/none.txt"},
       "File not found: " + here + "/eclipses/none.txt (No such file or directory)"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.result.outcome, CommandLineOutcome::ExitError) << c.message;
    EXPECT_EQ(parsed.result.exitStatus, 1) << c.message;
    EXPECT_EQ(parsed.out, "");
    EXPECT_EQ(parsed.err, "umbrarium: " + c.message + "\n");
  }
}

}  // namespace
}  // namespace umbrarium::app
