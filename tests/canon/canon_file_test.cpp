// Opening and reading the canon file from the current directory.
#include "canon/canon_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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
}

TEST_F(CanonFileTest, LinesEndedByCarriageReturnAndLineFeedLoseBoth) {
  writeCanon("first line\r\n  second\r\n\r\nlast\r\n");
  CanonFile file;
  file.open();
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"first line", "  second", "", "last"}));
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
