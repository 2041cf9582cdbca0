// A canon file that is not whole: cut inside a line, a year garbled (which
// would list an eclipse in the wrong year), a month of 99 (which would give
// rows of no kind), a fault near the end of the file. Every subcommand
// refuses it before answering, with the line and the field, status 1 and
// nothing on standard output; --version says the same; the menu stops on
// its screen as for a file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

namespace fs = std::filesystem;

struct FaultyCanon {
  std::string name, bytes, fault;
};

std::vector<FaultyCanon> faultyCanons() {
  const std::string canon = readBytes(projectCanonPath());
  std::string year = canon;  // line 5000: year 70 read as 170
  year[4999 * 251 + 2] = '1';
  std::string month = canon;  // line 200: month 99
  month.replace(199 * 251 + 6, 2, "99");
  // Near the end, where most of an answer would have been computed, and
  // written, before the fault is met.
  std::string late = canon;
  late.replace(14399 * 251 + 6, 2, "99");
  return {
      {"cut.txt", canon.substr(0, 1000123),
       "line 3985, field umbra1 (columns 138-142): cut short, the line ends at column 139 of "
       "249"},
      {"year.txt", year,
       "line 5001, field year (columns 1-5): the date 0071-03-04 at 23h is not after 0170-10-08 "
       "at 15h on line 5000: the lines are out of order"},
      {"month.txt", month, "line 200, field month (columns 7-8): holds 99, outside 1 to 12"},
      {"late.txt", late, "line 14400, field month (columns 7-8): holds 99, outside 1 to 12"},
  };
}

TEST(FaultyCanon, EverySubcommandRefusesItWithTheLineAndTheField) {
  const testing::WorkFolder folder("faulty-canon", testing::WorkFolder::Current::Stay);
  const std::string picture = (folder.path() / "picture.png").string();
  const std::vector<std::vector<std::string>> commands = {
      {"list", "-1999", "4000", "--format", "json"},
      {"list", "2025"},
      {"list", "-1999", "4000", "--format", "csv"},
      {"visible", "-1999", "4000", "--place", "Tokyo", "--format", "json"},
      {"show", "-0352-11-22"},
      {"show", "2025-09-07", "--format", "csv"},
      {"visible", "-400", "--place", "Athens, GR", "--format", "ics"},
      {"next", "--place", "39", "--from", "2025-01-01"},
      {"saros", "128", "--format", "json"},
      {"draw", "2025-09-07", "-o", picture},
      {"map", "2025-09-07", "-o", picture},
  };
  for (const FaultyCanon& faulty : faultyCanons()) {
    SCOPED_TRACE(faulty.name);
    const fs::path path = folder.path() / faulty.name;
    ASSERT_TRUE(testing::writeBytes(path, faulty.bytes));
    for (std::vector<std::string> command : commands) {
      SCOPED_TRACE(command.front() + " " + command[1]);
      command.insert(command.end(), {"--canon", path.string()});
      const ProgramRun run = testing::run(testing::theProgram(command));
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "umbrarium: Not a canon file: " + path.string() + ", " + faulty.fault +
                             "\n");
      EXPECT_FALSE(fs::exists(picture));
    }
    const ProgramRun version =
        testing::run(testing::theProgram({"--version", "--canon", path.string()}));
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("\nCanon: " + path.string() + " is not a canon file: " +
                               faulty.fault + "\n"),
              std::string::npos)
        << version.out;
  }
}

TEST(FaultyCanon, TheMenuStopsOnItsScreenBeforeShowingAnyOfIt) {
  const testing::WorkFolder folder("faulty-canon-menu", testing::WorkFolder::Current::Stay);
  const FaultyCanon cut = faultyCanons().front();
  ASSERT_TRUE(testing::writeBytes(folder.path() / "TENEBRA.TXT", cut.bytes));
  for (const std::string option : {"1", "2", "3", "4"}) {
    SCOPED_TRACE(option);
    testing::Command command = testing::theProgram();
    command.folder = folder.path();
    command.input = option + "\n\n";
    const ProgramRun run = testing::run(command);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Your Choice = ? " + option +
                           "\nNot a canon file: TENEBRA.TXT, line 3985, field umbra1\n"
                           "Hit any key to return to system\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "umbrarium: Not a canon file: TENEBRA.TXT in " + folder.path().string() +
                           ", " + cut.fault + "\n");
  }
}

}  // namespace
}  // namespace umbrarium::clitest
