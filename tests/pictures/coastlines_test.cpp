// The coastline file compiled into the program, and its decoder.
#include "pictures/coastlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace umbrarium::pictures {
namespace {

std::vector<unsigned char> bytesOf(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// Natural Earth's 1:110m land outlines: the lines stay on the globe, never
// step across the antimeridian, and pass by well-known capes.
TEST(Coastlines, BuiltInLinesOutlineTheContinents) {
  const std::vector<CoastLine>& lines = coastlines();
  std::size_t points = 0;
  for (const CoastLine& line : lines) {
    ASSERT_GE(line.size(), 2u);
    for (std::size_t i = 0; i < line.size(); ++i) {
      EXPECT_LE(std::fabs(line[i].longitudeEast), 180.0);
      EXPECT_LE(std::fabs(line[i].latitude), 90.0);
      if (i > 0) {
        EXPECT_LT(std::fabs(line[i].longitudeEast - line[i - 1].longitudeEast), 180.0);
      }
    }
    points += line.size();
  }
  EXPECT_EQ(lines.size(), 128u);
  EXPECT_EQ(points, 5121u);
  struct Cape {
    const char* name;
    double longitudeEast, latitude;
  };
  const Cape capes[] = {{"Cape Agulhas", 20.0, -34.8},  {"Cape Horn", -67.3, -55.9},
                        {"Cape York", 142.5, -10.7},    {"Cabo da Roca", -9.5, 38.8},
                        {"Cape Farewell", -43.9, 59.8}, {"Cape Comorin", 77.5, 8.1}};
  for (const Cape& cape : capes) {
    double nearest = 1e9;
    for (const CoastLine& line : lines) {
      for (const sky::GeoPoint& point : line) {
        nearest = std::fmin(nearest, std::hypot(point.longitudeEast - cape.longitudeEast,
                                                point.latitude - cape.latitude));
      }
    }
    EXPECT_LT(nearest, 1.0) << cape.name;
  }
}

TEST(Coastlines, DecoderReadsChangesFromThePreviousPoint) {
  // One line of two points: (1.00, -0.50) then (0.99, -0.50); changes 100,
  // -50 (zigzag 200, 99), then -1, 0 (zigzag 1, 0). 200 is 0xC8 0x01.
  const std::vector<unsigned char> bytes =
      bytesOf(std::string("UMCOAST1\x01\x02\xC8\x01\x63\x01\x00", 15));
  const std::vector<CoastLine> lines = decodeCoastlines(bytes);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0][0].longitudeEast, 1.0);
  EXPECT_DOUBLE_EQ(lines[0][0].latitude, -0.5);
  EXPECT_DOUBLE_EQ(lines[0][1].longitudeEast, 0.99);
  EXPECT_DOUBLE_EQ(lines[0][1].latitude, -0.5);
}

TEST(Coastlines, DecoderRefusesBrokenFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "does not begin with UMCOAST1"},
      {"other magic", "UMCOAST2\x00", "does not begin with UMCOAST1"},
      {"no count", "UMCOAST1", "ends in a number"},
      {"cut in a point", std::string("UMCOAST1\x01\x02\x02", 11), "ends in a number"},
      // 180.01 degrees east: zigzag 36002.
      {"off the globe", std::string("UMCOAST1\x01\x01\xA2\x99\x02\x00", 14), "off the globe"},
      {"bytes after", std::string("UMCOAST1\x00\x00", 10), "bytes after its last line"},
      {"endless number", "UMCOAST1" + std::string(11, '\xFF'), "number too long"},
      {"too many lines", "UMCOAST1\xFF\xFF\xFF\x7F", "too many lines"},
  };
  for (const Case& c : cases) {
    try {
      decodeCoastlines(bytesOf(c.bytes));
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace umbrarium::pictures
