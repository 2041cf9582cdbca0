// A subcommand's long answer goes out as it is computed, not whole at the
// end: a disk that fills up part way stops it with the system's reason, the
// bytes written before are the answer's beginning, and nothing is written
// after the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "console/console.h"

namespace umbrarium::app {
namespace {

const std::string kCanon = std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT";

// A stream buffer that takes `room` bytes, then fails as a full disk does.
class FillingBuffer : public std::streambuf {
 public:
  explicit FillingBuffer(std::size_t room) : room_(room) {}
  std::string taken;
  int writes = 0;
  std::size_t largestWrite = 0;

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    ++writes;
    largestWrite = std::max(largestWrite, static_cast<std::size_t>(count));
    const std::size_t accepted = std::min(room_ - taken.size(), static_cast<std::size_t>(count));
    taken.append(text, accepted);
    if (accepted < static_cast<std::size_t>(count)) errno = ENOSPC;
    return static_cast<std::streamsize>(accepted);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t room_;
};

std::string wholeAnswer(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  ProgramSettings settings;
  const CommandLineResult result = parseCommandLine(arguments, std::nullopt, settings, out, err);
  EXPECT_EQ(result.exitStatus, 0) << err.str();
  return out.str();
}

TEST(StreamedAnswer, AFullDiskPartWayStopsTheAnswerWithItsReason) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"list", "-1999", "4000", "--format", "json", "--canon", kCanon},
        std::vector<std::string>{"visible", "-1999", "4000", "--place", "Tokyo", "--format",
                                 "csv", "--canon", kCanon}}) {
    SCOPED_TRACE(arguments.front());
    const std::string whole = wholeAnswer(arguments);
    ASSERT_GT(whole.size(), 1000000u);
    // Room for about a tenth of the answer.
    FillingBuffer buffer(whole.size() / 10);
    std::ostream out(&buffer);
    std::ostringstream err;
    ProgramSettings settings;
    try {
      parseCommandLine(arguments, std::nullopt, settings, out, err);
      ADD_FAILURE() << "the full disk went unnoticed";
    } catch (const console::OutputFailed& failed) {
      EXPECT_EQ(failed.error(), ENOSPC);
    }
    EXPECT_EQ(buffer.taken, whole.substr(0, buffer.taken.size()));
    EXPECT_EQ(buffer.taken.size(), whole.size() / 10);
    // In pieces of at most 64 KB, the last of them the one that failed.
    EXPECT_LE(buffer.largestWrite, 64u * 1024);
    EXPECT_EQ(buffer.writes, static_cast<int>((buffer.taken.size() + 64 * 1024 - 1) / (64 * 1024)));
  }
}

}  // namespace
}  // namespace umbrarium::app
