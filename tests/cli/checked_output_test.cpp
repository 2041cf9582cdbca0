// The answers of the command line that need no canon (--help, --version,
// help) are written as carefully as a subcommand's: output that cannot be
// written ends with its reason and status 1, a reader gone before the
// answer ends quietly with status 141. Standard output closed (`>&-`) is
// output that cannot be written, for every answer.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

const std::vector<std::vector<std::string>> kAnswers = {{"--help"}, {"--version"}, {"help"}};

TEST(CheckedOutput, AFullDiskEndsWithTheReasonAndStatus1) {
  for (const std::vector<std::string>& arguments : kAnswers) {
    SCOPED_TRACE(arguments.front());
    const ProgramRun run = runProgram(arguments, testing::Output::toFile("/dev/full"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "umbrarium: cannot write to standard output (No space left on device)\n");
  }
}

TEST(CheckedOutput, AClosedStandardOutputEndsWithTheReasonAndStatus1) {
  std::vector<std::vector<std::string>> answers = kAnswers;
  answers.insert(answers.end(), {{"list", "2025"},
                                 {"list", "-1999", "4000", "-f", "json"},
                                 {"show", "2025-09-07"},
                                 {"visible", "2025", "--place", "Tokyo", "-f", "ics"},
                                 {"saros", "128", "-f", "csv"},
                                 {"places", "Paris"}});
  for (const std::vector<std::string>& arguments : answers) {
    SCOPED_TRACE(arguments.front());
    const ProgramRun run = runProgram(arguments, testing::Output::closed());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "umbrarium: cannot write to standard output (Bad file descriptor)\n");
  }
  // A picture goes to its file, not to standard output.
  const testing::WorkFolder folder("closed-output", testing::WorkFolder::Current::Stay);
  const std::string picture = (folder.path() / "eclipse.svg").string();
  const ProgramRun run =
      runProgram({"draw", "2025-09-07", "-o", picture}, testing::Output::closed());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST(CheckedOutput, AReaderGoneBeforeTheAnswerEndsQuietlyWithStatus141) {
  for (const std::vector<std::string>& arguments : kAnswers) {
    SCOPED_TRACE(arguments.front());
    // The reader is gone before the program starts.
    const ProgramRun run = runProgram(arguments, testing::Output::readerStoppingAfter(0));
    EXPECT_EQ(run.status, 128 + SIGPIPE);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace umbrarium::clitest
