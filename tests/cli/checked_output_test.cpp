// The answers of the command line that need no canon (--help, --version,
// help) are written as carefully as a subcommand's: output that cannot be
// written ends with its reason and status 1, a reader gone before the
// answer ends quietly with status 141.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

const std::vector<std::vector<std::string>> kAnswers = {{"--help"}, {"--version"}, {"help"}};

TEST(CheckedOutput, AFullDiskEndsWithTheReasonAndStatus1) {
  for (const std::vector<std::string>& arguments : kAnswers) {
    SCOPED_TRACE(arguments.front());
    const ProgramRun run = runProgram(arguments, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "umbrarium: cannot write to standard output (No space left on device)\n");
  }
}

TEST(CheckedOutput, AReaderGoneBeforeTheAnswerEndsQuietlyWithStatus141) {
  const testing::WorkFolder folder("umbrarium-checked", testing::WorkFolder::Current::Stay);
  const std::string errFile = (folder.path() / "err").string();
  for (const std::vector<std::string>& arguments : kAnswers) {
    SCOPED_TRACE(arguments.front());
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    ::close(pipeEnds[0]);  // the reader is gone before the program starts
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    const pid_t child = startProgram(arguments, pipeEnds[1], err);
    ::close(pipeEnds[1]);
    ::close(err);
    EXPECT_EQ(waitFor(child), 128 + SIGPIPE);
    EXPECT_EQ(readBytes(errFile), "");
  }
}

}  // namespace
}  // namespace umbrarium::clitest
