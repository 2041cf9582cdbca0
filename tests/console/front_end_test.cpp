#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/standard_terminal.h"

namespace umbrarium::console {
namespace {

TEST(CodePage437, BarsAndLettersConvertBothWays) {
  EXPECT_EQ(utf8OfCp437("a\xB3"
                        "b\xBA"
                        "c"),
            "a\xE2\x94\x82"
            "b\xE2\x95\x91"
            "c");                                            // │ ║
  EXPECT_EQ(utf8OfCp437("\x82t\xE9"), "\xC3\xA9t\xCE\x98");  // é, Θ
  EXPECT_EQ(utf8OfCp437(std::string("\x07\x1b", 2)), "  ");  // control codes show blank
  EXPECT_EQ(cp437OfUtf8("\xE2\x94\x82 \xE2\x95\x91"), "\xB3 \xBA");
  EXPECT_EQ(cp437OfUtf8("Z\xC3\xBCrich"), "Z\x81rich");  // ü
  EXPECT_EQ(cp437OfUtf8("\xE6\x9D\xB1"), "?");           // not in the code page
  EXPECT_EQ(cp437OfUtf8("a\tb\x1b[c\xFF"), "a b[c?");    // tab, escape, bad byte
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(cp437OfUtf8(utf8OfCp437(byte)), byte) << code;
  }
}

// The pipe front end on temporary files.
TEST(PipeFrontEnd, AnswersAreLinesAndFinishedRowsArePlainUtf8Text) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  std::fputs("Z\xC3\xBCrich\r\n7", input);  // the last line has no line end
  std::rewind(input);
  {
    Console console(makePipeTerminal(input, output));
    EXPECT_FALSE(console.terminal().interactive());
    console.setColor(12);
    console.write("  Date " + std::string(kLightBar) + " ");
    console.beep();
    console.writeLine("x");
    EXPECT_EQ(console.askText("  Place = "), "Z\x81rich");
    console.pause(3);
    EXPECT_EQ(console.askInteger("n "), 7);
    EXPECT_THROW(console.askInteger("n "), InputEnded);
    console.clearScreen();
  }
  std::rewind(output);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, output) != nullptr) text += buffer;
  EXPECT_EQ(text, "  Date \xE2\x94\x82 x\n  Place = ? Z\xC3\xBCrich\nn ? 7\nn ?\n");
  std::fclose(input);
  std::fclose(output);
}

// An answer line of any length keeps its first 255 characters; the rest is
// read and dropped as it comes, and the next line is the next answer.
TEST(PipeFrontEnd, ALongAnswerKeepsItsFirst255Characters) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::fopen("/dev/null", "w");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  std::string line;
  for (int i = 0; i < 300; ++i) line += "\xC3\xA9";  // 300 times é, two bytes each
  line += std::string(5'000'000, 'x') + "\n42\n";
  std::fwrite(line.data(), 1, line.size(), input);
  std::rewind(input);
  {
    Console console(makePipeTerminal(input, output));
    EXPECT_EQ(console.askText("  Name = "), std::string(255, '\x82'));  // é in code page 437
    EXPECT_EQ(console.askInteger("n "), 42);
  }
  std::fclose(input);
  std::fclose(output);
}

}  // namespace
}  // namespace umbrarium::console
