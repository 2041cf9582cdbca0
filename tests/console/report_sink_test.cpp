#include "console/report_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"sub/LIST.TXT", "path separator"},  {"tenebra.TXT", "canon file"},
      {"CANON.TXT", "canon file"},         {"..\\LIST.TXT", "path separator"},
      {"/tmp/LIST.TXT", "path separator"}, {"FOLDER.TXT", "Is a directory"},
  };
  for (const auto& c : cases) {
    ReportSink sink(console);
    try {
      sink.openFile(c.name);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const FatalFileError& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(c.name), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
    EXPECT_FALSE(sink.hasFile());
  }
  EXPECT_FALSE(fs::exists("sub"));
  EXPECT_EQ(fileBytes("TENEBRA.TXT"), "canon\r\n");
}

}  // namespace
}  // namespace umbrarium::console
