// draw and map as a user runs them: the file holds the very picture that the
// terminal shows, encoded as PNG or SVG by its name; a wrong argument is
// status 2 and a file that cannot be written status 1, with the system's
// reason and no file left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "canon/delta_t.h"
#include "cli/cli_test_support.h"
#include "graphics/png_image.h"
#include "graphics/raster.h"
#include "graphics/svg_image.h"
#include "pictures/circumstances.h"
#include "pictures/drawing.h"
#include "pictures/world_map.h"

namespace umbrarium::clitest {
namespace {

namespace fs = std::filesystem;

const canon::EclipseRecord& recordOf(int year, int month, int day) {
  for (const canon::EclipseRecord& record : committedCanon().records) {
    if (record.year == year && record.month == month && record.day == day) return record;
  }
  throw std::runtime_error("no such eclipse in the canon");
}

// The width and height in a PNG's header, and its colour type.
struct PngHeader {
  int width = 0, height = 0, colorType = -1;
};
PngHeader pngHeader(const std::string& bytes) {
  PngHeader header;
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return header;
  const auto number = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[i]);
    return value;
  };
  header.width = number(16);
  header.height = number(20);
  header.colorType = static_cast<unsigned char>(bytes[25]);
  return header;
}

// The file of each subcommand is the picture that the program's own
// description gives, rendered at the file's size and encoded: the same bytes.
TEST(PictureFiles, EachFileIsThePictureOfTheEclipseAtItsSize) {
  const testing::WorkFolder folder("umbrarium-pictures", testing::WorkFolder::Current::Stay);
  const canon::EclipseRecord& record = recordOf(2022, 11, 8);
  const double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
  const pictures::EclipseCircumstances circumstances =
      pictures::computeCircumstances(record, deltaT);

  struct Case {
    std::vector<std::string> arguments;
    int width, height;
    bool map, svg;
  };
  const std::string png = (folder.path() / "map.png").string();
  const std::string svg = (folder.path() / "Drawing.SVG").string();
  const std::string small = (folder.path() / "small.png").string();
  const Case cases[] = {{{"map", "2022-11-08", "-o", png}, 1920, 1080, true, false},
                        {{"draw", "2022-11-08", "-o", svg}, 1280, 960, false, true},
                        {{"map", "2022-11-08", "--size", "800x600", "--output", small}, 800, 600,
                         true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ProgramRun run = runProgram(c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string bytes = readBytes(c.arguments.back());
    const graphics::Picture picture =
        c.map ? pictures::worldMapPicture(record, circumstances, deltaT,
                                          static_cast<double>(c.width) / c.height)
              : pictures::eclipsePicture(record, circumstances, deltaT);
    if (c.svg) {
      EXPECT_EQ(bytes, graphics::svgImage(picture, c.width, c.height));
      EXPECT_NE(bytes.find("viewBox=\"0 0 " + std::to_string(c.width) + " " +
                           std::to_string(c.height) + "\""),
                std::string::npos);
    } else {
      const PngHeader header = pngHeader(bytes);
      EXPECT_EQ(header.width, c.width);
      EXPECT_EQ(header.height, c.height);
      EXPECT_EQ(header.colorType, 3);  // indexed, with the palette
      EXPECT_EQ(bytes, graphics::pngImage(graphics::rasterise(picture, c.width, c.height)));
    }
  }
  // Nothing else was left in the folder: no temporary beside the files.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 3);
}

// The SVG is a document a real XML parser reads, with its labels as text;
// a place asked for is marked and named.
TEST(PictureFiles, TheMapAsSvgHoldsItsWordsAsTextAndTheMarkedPlace) {
  const testing::WorkFolder folder("umbrarium-pictures", testing::WorkFolder::Current::Stay);
  const std::string path = (folder.path() / "map.svg").string();
  const ProgramRun run = runProgram({"map", "2007-08-28", "-o", path, "--place", "Tokyo"});
  ASSERT_EQ(run.status, 0) << run.err;
  testing::Command check;
  check.arguments = {
      "/usr/bin/python3", "-c",
      "import sys, xml.etree.ElementTree as ET; "
      "root = ET.parse(sys.argv[1]).getroot(); "
      "texts = [''.join(t.itertext()) for t in root.iter('{http://www.w3.org/2000/svg}text')]; "
      "words = ' | '.join(texts); print(words); "
      "sys.exit(0 if all(w in words for w in ['Tokyo', '2007 Aug 28', 'Total eclipse', "
      "'whole eclipse visible', 'not visible', 'P1 07:54']) else 1)",
      path};
  const ProgramRun words = testing::run(check);
  EXPECT_EQ(words.status, 0) << words.out << words.err;
}

TEST(PictureFiles, WrongArgumentsAreStatus2AndUnwritablePathsStatus1WithTheReason) {
  const testing::WorkFolder folder("umbrarium-pictures", testing::WorkFolder::Current::Stay);
  const std::string good = (folder.path() / "map.png").string();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"map", "2022-11-08", "-o", (folder.path() / "map.jpg").string()}, 2, ".png or .svg"},
      {{"draw", "2022-11-08", "-o", (folder.path() / "png").string()}, 2, ".png or .svg"},
      {{"map", "2022-11-08"}, 2, "-o is missing"},
      {{"map", "2022-11-08", "-o", good, "--size", "1920"}, 2, "WIDTHxHEIGHT"},
      {{"map", "2022-11-08", "-o", good, "--size", "8x6"}, 2, "WIDTHxHEIGHT"},
      {{"map", "2022-11-08", "-o", good, "--size", "5000x4000"}, 2, "WIDTHxHEIGHT"},
      // Upright and square maps: narrower than the 4:3 the layout is made for.
      {{"map", "2022-11-08", "-o", good, "--size", "600x1200"}, 2,
       "invalid --size '600x1200': expected a map at least as wide as 4:3"},
      {{"map", "2022-11-08", "-o", good, "--size", "800x800"}, 2, "at least as wide as 4:3"},
      {{"map", "2022-11-08", "-o", good, "--size", "1279x960"}, 2, "at least as wide as 4:3"},
      // A side past 4096 pixels, though the picture holds fewer pixels than
      // 4096 x 4096.
      {{"map", "2022-11-08", "-o", good, "--size", "4100x3000"}, 2,
       "invalid --size '4100x3000': expected WIDTHxHEIGHT in pixels, such as 1920x1080, each "
       "from "},
      {{"draw", "2022-11-08", "-o", good, "--size", "3000x4100"}, 2, "to 4096"},
      {{"draw", "2022-11-08", "-o", good, "--size", "4097x16"}, 2, "WIDTHxHEIGHT"},
      {{"map", "2022-11-08", "-o", good, "--lat", "95", "--lon", "0"}, 2, "--lat"},
      {{"map", "2022-11-09", "-o", good}, 1, "no eclipse on 2022-11-09"},
      {{"map", "2022-11-08", "-o", "/etc/passwd/map.png"}, 1, "Not a directory"},
      {{"draw", "2022-11-08", "-o", (folder.path() / "missing" / "d.svg").string()}, 1,
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.size() > 2 ? c.arguments[3] : c.arguments[0]);
    const ProgramRun run = runProgram(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(fs::is_empty(folder.path()));
  // The largest side there is.
  const std::string largest = (folder.path() / "largest.svg").string();
  const ProgramRun run = runProgram({"draw", "2022-11-08", "-o", largest, "--size", "4096x3072"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(testing::readBytes(largest).find("width=\"4096\""), std::string::npos);
}

}  // namespace
}  // namespace umbrarium::clitest
