// Opening and reading the canon file from the current directory.
#include "canon/canon_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace umbrarium::canon {
namespace {

// Runs each test in a fresh empty directory, the current one while it runs.
class CanonFileTest : public ::testing::Test {
 protected:
  static void writeCanon(const std::string& bytes) {
    std::ofstream out(kCanonFileName, std::ios::binary);
    out << bytes;
  }
  static std::vector<std::string> readAll(CanonFile& file) {
    std::vector<std::string> lines;
    while (!file.atEnd()) {
      lines.push_back(file.readLine());
    }
    return lines;
  }

 private:
  umbrarium::testing::WorkFolder folder_{"canonfile"};
};

TEST_F(CanonFileTest, AMissingFileThrowsFileNotFound) {
  CanonFile file;
  try {
    file.open();
    FAIL() << "open did not throw";
  } catch (const CanonFileMissing& missing) {
    EXPECT_STREQ(missing.what(), "File not found");
    EXPECT_EQ(missing.detail(), "File not found: TENEBRA.TXT in " +
                                    std::filesystem::current_path().string() +
                                    " (No such file or directory)");
  }
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(file.atEnd());
}

TEST_F(CanonFileTest, TheNameIsLookedUpInTheCurrentDirectoryOnly) {
  std::filesystem::create_directory("data");
  std::ofstream("data/TENEBRA.TXT") << "2007  8 28  1\r\n";
  std::ofstream("tenebra.txt") << "2007  8 28  1\r\n";  // another name
  CanonFile file;
  EXPECT_THROW(file.open(), CanonFileMissing);
  // A path given at start is opened as it is.
  file.open("data/TENEBRA.TXT");
  EXPECT_EQ(file.readLine(), "2007  8 28  1");
}

TEST_F(CanonFileTest, ByteOrderMarkAndBlankLinesAreNotLines) {
  writeCanon("\xEF\xBB\xBF-1999  1 14  4\r\n\r\n   \r\n\t\n-1999  7 10  2\r\n\r\n\r\n  ");
  CanonFile file;
  file.open();
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"-1999  1 14  4", "-1999  7 10  2"}));
  // The numbers of the lines read count the blank ones.
  file.open();
  EXPECT_EQ(file.lineNumber(), 0);
  file.readLine();
  EXPECT_EQ(file.lineNumber(), 1);
  EXPECT_FALSE(file.atEnd());
  EXPECT_EQ(file.lineNumber(), 1);
  file.readLine();
  EXPECT_EQ(file.lineNumber(), 5);
  // Only at the start of the file is the mark dropped.
  writeCanon("a\r\n\xEF\xBB\xBF b\r\n");
  file.open();
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"a", "\xEF\xBB\xBF b"}));
}

TEST_F(CanonFileTest, ALineLongerThanTheBoundIsCutAndTheNextLineFollows) {
  const std::string longLine = std::string(kMaxCanonLineBytes, '7') + std::string(300000, 'x');
  writeCanon(longLine + "\r\n" + std::string(kMaxCanonLineBytes, '8') + "\r\nlast");
  CanonFile file;
  file.open();
  EXPECT_EQ(readAll(file),
            (std::vector<std::string>{std::string(kMaxCanonLineBytes, '7'),
                                      std::string(kMaxCanonLineBytes, '8'), "last"}));
}

// What stands in place of the canon file, and the reason the stop gives.
TEST_F(CanonFileTest, AnythingButARegularFileIsRefusedWithItsReason) {
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"directory", [] { std::filesystem::create_directory(kCanonFileName); }, "Is a directory"},
      {"FIFO", [] { ASSERT_EQ(::mkfifo(kCanonFileName, 0644), 0); }, "not a regular file"},
      {"device", [] { std::filesystem::create_symlink("/dev/null", kCanonFileName); },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(kCanonFileName);
    c.make();
    CanonFile file;
    try {
      file.open();  // a FIFO without a writer must not block here
      ADD_FAILURE() << "open did not throw";
    } catch (const CanonFileMissing&) {
      ADD_FAILURE() << "refused as missing";
    } catch (const CanonFileError& error) {
      EXPECT_EQ(error.reason(), c.reason);
      EXPECT_EQ(std::string(error.what()),
                std::string("Cannot read the canon file TENEBRA.TXT (") + c.reason + ")");
      EXPECT_EQ(error.detail(), "Cannot read the canon file TENEBRA.TXT in " +
                                    std::filesystem::current_path().string() + " (" + c.reason +
                                    ")");
    }
    EXPECT_FALSE(file.isOpen());
  }
}

TEST_F(CanonFileTest, AFileWithoutReadPermissionGivesTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  writeCanon("a\r\n");
  std::filesystem::permissions(kCanonFileName, std::filesystem::perms::none);
  CanonFile file;
  try {
    file.open();
    ADD_FAILURE() << "open did not throw";
  } catch (const CanonFileError& error) {
    EXPECT_EQ(error.reason(), "Permission denied");
  }
}

TEST_F(CanonFileTest, LinesEndedByCarriageReturnAndLineFeedLoseBoth) {
  writeCanon("first line\r\n  second\r\n\r\nlast\r\n");
  CanonFile file;
  file.open();
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"first line", "  second", "last"}));
  EXPECT_TRUE(file.atEnd());
  file.close();
  EXPECT_FALSE(file.isOpen());
}

TEST_F(CanonFileTest, LineFeedsAloneAndAMissingLastLineEnd) {
  writeCanon("one\ntwo  \r\nthree");
  CanonFile file;
  file.open();
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"one", "two  ", "three"}));
}

TEST_F(CanonFileTest, AnEmptyFileIsAtItsEndAtOnce) {
  writeCanon("");
  CanonFile file;
  file.open();
  EXPECT_TRUE(file.atEnd());
}

TEST_F(CanonFileTest, EveryOpenStartsAtTheFirstLine) {
  writeCanon("a\r\nb\r\nc\r\n");
  CanonFile file;
  file.open();
  EXPECT_EQ(file.readLine(), "a");
  EXPECT_EQ(file.readLine(), "b");
  file.open();  // afresh, without a close in between
  EXPECT_EQ(file.readLine(), "a");
  file.close();
  file.open();
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"a", "b", "c"}));
  // Reading past the end gives empty lines and stays at the end.
  EXPECT_EQ(file.readLine(), "");
  EXPECT_TRUE(file.atEnd());
}

// Ranges of bytes read side by side share the lines out: each line goes to
// the range it begins in, whatever the cut, with its number counted from
// the range's first line (blank lines counted).
TEST_F(CanonFileTest, RangesOfBytesShareTheLinesOutByWhereTheyBegin) {
  const std::string bytes = "\xEF\xBB\xBF" "alpha\r\n\n  \nbeta\n" + std::string(1500, 'g') +
                            "\ngamma\r\ndelta";
  writeCanon(bytes);
  struct Numbered {
    std::string line;
    long number;
    bool operator==(const Numbered&) const = default;
  };
  std::vector<Numbered> whole;
  CanonFile file;
  file.open(kCanonFileName);
  while (!file.atEnd()) whole.push_back({file.readLine(), file.lineNumber()});
  ASSERT_EQ(whole.size(), 5u);
  EXPECT_EQ(file.linesRead(), 7);
  for (std::uint64_t first = 0; first <= bytes.size(); ++first) {
    for (const std::uint64_t second : {first, first + 1, first + 7, first + 1040, UINT64_MAX}) {
      if (second < first) continue;
      std::vector<Numbered> joined;
      long before = 0;
      for (const auto& [begin, end] : {std::pair<std::uint64_t, std::uint64_t>{0, first},
                                       {first, second},
                                       {second, UINT64_MAX}}) {
        if (begin == UINT64_MAX) continue;
        file.open(kCanonFileName, begin, end);
        while (!file.atEnd()) joined.push_back({file.readLine(), before + file.lineNumber()});
        before += file.linesRead();
      }
      ASSERT_EQ(joined, whole) << "cut at " << first << " and " << second;
      ASSERT_EQ(before, 7);
    }
  }
}

TEST_F(CanonFileTest, AClosedFileIsAtItsEnd) {
  writeCanon("a\r\n");
  CanonFile file;
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(file.readLine(), "");
  file.open();
  file.close();
  file.close();  // closing twice is harmless
  EXPECT_TRUE(file.atEnd());
}

}  // namespace
}  // namespace umbrarium::canon
