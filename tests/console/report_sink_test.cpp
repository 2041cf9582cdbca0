#include "console/report_sink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "support/test_support.h"

namespace umbrarium::console {
namespace {

namespace fs = std::filesystem;

// Runs each test in an empty folder of its own, the current directory
// while it runs.
class ReportSinkTest : public ::testing::Test {
 protected:
  ReportSinkTest() : console(std::make_unique<ScriptedTerminal>()) {}

  static std::string fileBytes(const std::string& name) { return testing::readBytes(name); }
  std::string textAt(int row) const { return testing::rowOf(console.screen(), row); }

  testing::WorkFolder folder{"umbrarium-sink"};
  Console console;
};

TEST_F(ReportSinkTest, FileGetsCodePage437BytesCrLfAndItsOwnColumns) {
  {
    ReportSink sink(console);
    sink.openFile("LIST.TXT");
    ASSERT_TRUE(sink.hasFile());
    // The screen is at column 31 when the file is at column 1.
    sink.write(Target::Screen, std::string(30, '.'));
    sink.tabTo(Target::Both, 10);
    sink.write(Target::Both, "A");
    sink.endLine(Target::Both);
    sink.writeLine(Target::File, " ");
    sink.writeLine(Target::Screen, "");
    sink.writeUsing(Target::Both,
                    "##### & ##" + std::string(kLightBar) + "&" + std::string(kDoubleBar),
                    {2007.0, std::string("Mar"), 3.0, std::string(" 1.2345")});
    sink.write(Target::File, "abcdef");
    sink.tabTo(Target::File, 3);  // behind the file's column: a new line
    sink.writeLine(Target::File, "x");
    sink.closeFile();
  }
  const std::string expected =
      "         A\r\n \r\n 2007 Mar  3\xB3 1.2345\xBA\r\nabcdef\r\n  x\r\n";
  EXPECT_EQ(fileBytes("LIST.TXT"), expected);
  EXPECT_EQ(textAt(1), std::string(30, '.'));
  EXPECT_EQ(textAt(2), "         A");
  EXPECT_EQ(textAt(3), "");
  EXPECT_EQ(textAt(4), " 2007 Mar  3\xB3 1.2345\xBA");
}

TEST_F(ReportSinkTest, AFileLineIsNeverWrappedAndScreenOnlyWritesNothingToTheFile) {
  ReportSink sink(console);
  sink.openFile("WIDE.TXT");
  sink.writeLine(Target::Both, std::string(100, 'z'));
  sink.writeLine(Target::Screen, "screen only");
  sink.closeFile();
  EXPECT_FALSE(sink.hasFile());
  EXPECT_EQ(fileBytes("WIDE.TXT"), std::string(100, 'z') + "\r\n");
  // Without a file, the file half of Both does nothing.
  sink.writeLine(Target::Both, "after");
  EXPECT_EQ(fileBytes("WIDE.TXT"), std::string(100, 'z') + "\r\n");
}

TEST_F(ReportSinkTest, AnExistingFileIsReplaced) {
  std::ofstream("OLD.TXT") << "old contents that are longer";
  ReportSink sink(console);
  sink.openFile("OLD.TXT");
  sink.writeLine(Target::File, "new");
  sink.closeFile();
  EXPECT_EQ(fileBytes("OLD.TXT"), "new\r\n");
}

TEST_F(ReportSinkTest, NamesThatCannotBeCreatedStopWithTheReason) {
  fs::create_directory("FOLDER.TXT");
  std::ofstream("TENEBRA.TXT") << "canon\r\n";
  fs::create_symlink("TENEBRA.TXT", "CANON.TXT");
  fs::create_directory("data");
  fs::create_symlink("../TENEBRA.TXT", "data/TENEBRA.TXT");
  // A canon read from elsewhere (given with --canon, or installed).
  std::ofstream("MYCANON.TXT") << "canon\r\n";
  fs::create_symlink("MYCANON.TXT", "LINK.TXT");
  const struct {
    const char* name;
    const char* reason;
    fs::path canon = "TENEBRA.TXT";
  } cases[] = {
      {"sub/LIST.TXT", "path separator in the name"},
      {"CANON.TXT", "that is the canon file"},
      {"..\\LIST.TXT", "path separator in the name"},
      {"/tmp/LIST.TXT", "path separator in the name"},
      {"FOLDER.TXT", "Is a directory"},
      {"TENEBRA.TXT", "that is the canon file", "data/TENEBRA.TXT"},
      // That canon by any name; and TENEBRA.TXT, which would be read as the
      // canon next time.
      {"MYCANON.TXT", "that is the canon file", "MYCANON.TXT"},
      {"LINK.TXT", "that is the canon file", "MYCANON.TXT"},
      {"TENEBRA.TXT", "that is the canon file", "MYCANON.TXT"},
  };
  for (const auto& c : cases) {
    ReportSink sink(console);
    try {
      sink.openFile(c.name, c.canon);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const FatalFileError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("Cannot create the list file ") + c.name + " (" + c.reason + ")");
    }
    EXPECT_FALSE(sink.hasFile());
  }
  EXPECT_FALSE(fs::exists("sub"));
  EXPECT_EQ(fileBytes("TENEBRA.TXT"), "canon\r\n");
  EXPECT_EQ(fileBytes("MYCANON.TXT"), "canon\r\n");
}

// On a file system that tells the case of letters apart, tenebra.TXT is
// another file than the canon, and a list may have that name.
TEST_F(ReportSinkTest, OnlyTheCanonFileItselfIsProtected) {
  std::ofstream("TENEBRA.TXT") << "canon\r\n";
  ReportSink sink(console);
  sink.openFile("tenebra.TXT");
  sink.writeLine(Target::File, "list");
  sink.closeFile();
  EXPECT_EQ(fileBytes("TENEBRA.TXT"), "canon\r\n");
  EXPECT_EQ(fileBytes("tenebra.TXT"), "list\r\n");
}

// The name reaches the file system in UTF-8 as given, and a message shows
// it in code page 437 (0x82 is é; a character it does not hold is '?').
TEST_F(ReportSinkTest, TheFileNameIsUtf8OnTheFileSystemAndCodePage437InMessages) {
  ReportSink sink(console);
  sink.openFile("caf\xC3\xA9.TXT");
  sink.closeFile();
  EXPECT_TRUE(fs::exists("caf\xC3\xA9.TXT"));
  try {
    sink.openFile("caf\xC3\xA9\xE6\x97\xA5/.TXT");
    ADD_FAILURE() << "a name with a path separator was accepted";
  } catch (const FatalFileError& error) {
    EXPECT_STREQ(error.what(),
                 "Cannot create the list file caf\x82?/.TXT (path separator in the name)");
  }
}

// Until it is closed the list is written beside its name: a list dropped on
// the way (the sink goes without closeFile) leaves the older file whole.
TEST_F(ReportSinkTest, AListNotClosedLeavesTheOlderFile) {
  std::ofstream("LIST.TXT") << "older";
  {
    ReportSink sink(console);
    sink.openFile("LIST.TXT");
    sink.writeLine(Target::File, "half a list");
  }
  EXPECT_EQ(fileBytes("LIST.TXT"), "older");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// The user ends the program at a prompt of the option: the list is kept;
// a failure to keep it becomes the stop on a file error.
TEST_F(ReportSinkTest, AListIsKeptWhenTheProgramEndsAtAPrompt) {
  ReportSink sink(console);
  sink.openFile("LIST.TXT");
  EXPECT_THROW(keepListAtPromptEnd(sink,
                                   [&] {
                                     sink.writeLine(Target::File, "all lines");
                                     throw EndedBySignal{{}, SIGTERM};
                                   }),
               EndedBySignal);
  EXPECT_FALSE(sink.hasFile());
  EXPECT_EQ(fileBytes("LIST.TXT"), "all lines\r\n");

  sink.openFile("FAILS.TXT");
  sink.writeLine(Target::File, "lines");
  fs::create_directory("FAILS.TXT");  // the rename now fails
  try {
    keepListAtPromptEnd(sink, [] { throw InputEnded{}; });
    ADD_FAILURE() << "no stop";
  } catch (const FatalFileError& error) {
    EXPECT_STREQ(error.what(), "Cannot write the list file FAILS.TXT (Is a directory)");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace umbrarium::console
