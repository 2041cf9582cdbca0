// The committed glyph tables are what the converter makes of Debian's
// Terminus fonts (console-setup-linux), so that they can be made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/cells.h"
#include "graphics/fonts.h"
#include "support/program_run.h"

namespace umbrarium::graphics {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

TEST(FontTables, AreTheConvertersOutputForTheTerminusFonts) {
  const std::string folder = "/usr/share/consolefonts/";
  const fs::path work = fs::path(UMBRARIUM_BINARY_DIR) / "font_tables_test";
  testing::Command convert;
  convert.arguments = {PSF_FONT_TABLES, "font_tables.cpp"};
  convert.folder = work;
  for (const char* size :
       {"12x6", "14", "16", "18x10", "20x10", "22x11", "24x12", "28x14", "32x16"}) {
    const std::string font = folder + "Lat15-Terminus" + size + ".psf.gz";
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed (console-setup-linux)";
    convert.arguments.push_back(font);
  }
  fs::create_directories(work);
  const testing::ProgramRun converted = testing::run(convert);
  ASSERT_EQ(converted.status, 0) << testing::commandText(convert) << "\n" << converted.err;
  const std::string made = contentOf(work / "font_tables.cpp");
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(made == contentOf(fs::path(UMBRARIUM_SOURCE_DIR) / "src/graphics/font_tables.cpp"))
      << "src/graphics/font_tables.cpp differs from the converter's output";
  // A file that is not a font is refused with its name, and nothing is written.
  const fs::path notFont = work / "not_a_font.psf.gz";
  std::ofstream(notFont) << "plain text";
  testing::Command refuse;
  refuse.arguments = {PSF_FONT_TABLES, "refused.cpp", "not_a_font.psf.gz"};
  refuse.folder = work;
  const testing::ProgramRun refused = testing::run(refuse);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("not_a_font.psf.gz: not a PSF font"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(work / "refused.cpp"));
}

// The plus-minus sign (code page 437 byte 241) of the world map's legend:
// a glyph in every font, unlike a character without one, and the same
// character in the SVG's and the terminal's text.
TEST(FontTables, EveryFontDrawsThePlusMinusSign) {
  EXPECT_EQ(labelCharacter('\xF1'), U'\u00B1');
  EXPECT_EQ(labelCharacter('\xF2'), U'?');
  for (const FontTable& table : kFontTables) {
    const Font font{&table};
    int plusMinus = 0, plus = 0, differing = 0, missing = 0;
    for (int y = 0; y < font.height(); ++y) {
      for (int x = 0; x < font.width(); ++x) {
        plusMinus += font.lit('\xF1', x, y);
        plus += font.lit('+', x, y);
        differing += font.lit('\xF1', x, y) != font.lit('+', x, y);
        missing += font.lit('\xF2', x, y);
      }
    }
    SCOPED_TRACE(::testing::Message() << table.width << "x" << table.height);
    EXPECT_GT(plusMinus, plus);  // the plus and the bar under it
    EXPECT_GT(differing, 0);
    EXPECT_EQ(missing, 0);
  }
}

}  // namespace
}  // namespace umbrarium::graphics
