// The answers of the command line that need no canon (--help, --version,
// help) are written as carefully as a subcommand's: output that cannot be
// written ends with its reason and status 1, a reader gone before the
// answer ends quietly with status 141.
#include <gtest/gtest.h>
#include <signal.h>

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
