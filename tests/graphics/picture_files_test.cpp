// The picture files: a PNG read back with libpng holds the rasteriser's
// pixels one for one; an SVG drawn by librsvg (rsvg-convert) shows a shade
// and the world map's shading as the raster shows them, and its labels are
// text that an XML parser reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "canon/delta_t.h"
#include "canon/record.h"
#include "pictures/circumstances.h"
#include "pictures/drawing.h"
#include "pictures/world_map.h"
#include "graphics/cells.h"
#include "graphics/palette.h"
#include "graphics/png_image.h"
#include "graphics/raster.h"
#include "graphics/svg_image.h"
#include "support/image_decoders.h"
#include "support/program_run.h"
#include "support/test_support.h"
#include "visibility/places.h"

namespace umbrarium::graphics {
namespace {

// The canon's line of the total eclipse of 2007 Aug 28.
const char* const kAugust2007 =
    " 2007  8 28  1  2.453  1.4759 128  11  -0.2754297 -0.4973226 -1727    99 -0.0980835  "
    "0.2542582  1664   -67 1.267886  3885  -269 0.740128  3836  -269 0.270184  1041  -73 "
    "336.90509 0.54257 -0.000235  -9.85846  0.26930  0.000537 0.991589  0.000382 -266";

struct Eclipse {
  canon::EclipseRecord record = canon::parseEclipseRecord(kAugust2007);
  double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
  pictures::EclipseCircumstances circumstances = pictures::computeCircumstances(record, deltaT);
};

Picture drawingPicture() {
  const Eclipse e;
  return pictures::eclipsePicture(e.record, e.circumstances, e.deltaT);
}

// The map of the eclipse for a picture of that shape (width over height).
Picture mapPicture(double shape = 4.0 / 3.0) {
  const Eclipse e;
  return pictures::worldMapPicture(e.record, e.circumstances, e.deltaT, shape);
}

// Its frame: the longitude at its middle and its extent in degrees.
pictures::MapFrame mapFrameOf(double shape) {
  const Eclipse e;
  return pictures::mapFrame(pictures::mapCentreLongitude(e.circumstances),
                            shape);
}

bool sameColor(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(PngImage, DecodesBackToTheRasterisersPixelsWithThePalette) {
  struct Case {
    const char* name;
    Picture picture;
    int width, height;
  };
  const Case cases[] = {
      {"drawing", drawingPicture(), 1280, 960},
      {"drawing", drawingPicture(), 641, 481},  // an odd width ends its rows on half a byte
      {"map", mapPicture(), 1280, 960},
      {"map", mapPicture(16.0 / 9.0), 1920, 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const Raster raster = rasterise(c.picture, c.width, c.height);
    const std::string png = pngImage(raster);
    std::printf("PNG of the %s at %dx%d: %zu bytes\n", c.name, c.width, c.height, png.size());
    const testing::DecodedPng image = testing::decodePng(png);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    EXPECT_EQ(image.colorType, 3);
    EXPECT_EQ(image.bitDepth, 4);
    ASSERT_GE(image.chunks.size(), 4u);
    EXPECT_EQ(image.chunks.front(), "IHDR");
    EXPECT_EQ(image.chunks[1], "PLTE");
    EXPECT_EQ(image.chunks.back(), "IEND");
    for (std::size_t i = 2; i + 1 < image.chunks.size(); ++i) EXPECT_EQ(image.chunks[i], "IDAT");
    ASSERT_EQ(image.palette.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_TRUE(sameColor(image.palette[i], kPalette[i])) << i;
    long differences = 0;
    std::set<int> colors;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        colors.insert(raster.pixel(x, y));
        differences += !sameColor(image.at(x, y), kPalette[static_cast<std::size_t>(raster.pixel(x, y))]);
      }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_GE(colors.size(), 4u);  // a picture, not a blank
  }
}

// The SVG drawn by librsvg at its own size, read back; nothing when
// rsvg-convert fails.
// The picture's SVG at `width` x `height` drawn by rsvg-convert at that
// size and decoded; nothing when any step fails or the size differs.
std::optional<testing::DecodedPng> drawnByRsvg(const Picture& picture, int width, int height) {
  const std::string svg = svgImage(picture, width, height);
  const testing::WorkFolder folder("svg", testing::WorkFolder::Current::Stay);
  const std::filesystem::path svgPath = folder.path() / "picture.svg";
  const std::filesystem::path pngPath = folder.path() / "picture.png";
  if (!testing::writeBytes(svgPath, svg)) return std::nullopt;
  testing::Command convert;
  convert.arguments = {"rsvg-convert",         "--width",  std::to_string(width), "--height",
                       std::to_string(height), "--output", pngPath.string(),      svgPath.string()};
  if (testing::run(convert).status != 0) return std::nullopt;
  std::optional<testing::DecodedPng> drawn = testing::decodePng(testing::readBytes(pngPath));
  if (drawn && (drawn->width != width || drawn->height != height)) return std::nullopt;
  return drawn;
}

bool rsvgMissing() {
  return !testing::onPath("rsvg-convert");
}

// Pixels of the SVG's rendering that differ from the raster's, among those
// `judged` picks.
template <typename Judged>
long differencesFromRaster(const testing::DecodedPng& drawn, const Raster& raster, Judged judged,
                           long& pixels) {
  long differences = 0;
  pixels = 0;
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (!judged(x, y)) continue;
      ++pixels;
      differences +=
          !sameColor(drawn.at(x, y), kPalette[static_cast<std::size_t>(raster.pixel(x, y))]);
    }
  }
  return differences;
}

// A shade alone, drawn over a line, in slanted stripes two pixels wider than
// the shade's sampling step at 640 x 480, of a colour that leaves the line
// as it is and of three others, one of them every other stripe: librsvg's
// rendering of the SVG is the raster, pixel for pixel, edges of the shade
// included.
TEST(SvgImage, RsvgDrawsAShadeAsTheRasterPixelForPixel) {
  if (rsvgMissing()) GTEST_SKIP() << "rsvg-convert (Debian librsvg2-bin) is not installed";
  Picture picture;
  picture.setWorldWindow(-4, -3, 4, 3);  // 80 pixels a unit at 640 x 480
  picture.drawLine(-3.5, 0.5, 3.5, 0.5, 10);
  picture.shade([](double x, double y) {
    static constexpr int kColors[6] = {0, 3, 9, 3, 14, 3};
    const double stripe = (kShadeStep + 2) / 80.0;
    return kColors[static_cast<int>(std::floor((x + 0.3 * y) / stripe + 600)) % 6];
  });
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const Raster raster = rasterise(picture, width, height);
    const std::optional<testing::DecodedPng> drawn = drawnByRsvg(picture, width, height);
    ASSERT_TRUE(drawn.has_value());
    long pixels = 0;
    EXPECT_EQ(differencesFromRaster(*drawn, raster, [](int, int) { return true; }, pixels), 0);
    std::set<int> colors(raster.pixels.begin(), raster.pixels.end());
    EXPECT_EQ(colors, (std::set<int>{0, 3, 9, 10, 14}));
  }
}

// The pixel of a place on a map of `width` x `height`.
struct PlacePixel {
  int x, y;
};
PlacePixel pixelOfPlace(const visibility::Place& place, int width, int height) {
  const pictures::MapFrame frame = mapFrameOf(static_cast<double>(width) / height);
  const double x = pictures::mapX(frame, -place.longitude);
  return {static_cast<int>(std::floor((x + frame.halfWidth) / (2 * frame.halfWidth) * width)),
          static_cast<int>(
              std::floor((frame.halfHeight - place.latitude) / (2 * frame.halfHeight) * height))};
}

// The picture without its shading.
Picture withoutShade(const Picture& picture) {
  Picture drawing;
  const WorldWindow& window = picture.window();
  drawing.setWorldWindow(window.left, window.bottom, window.right, window.top);
  for (const Element& element : picture.elements()) {
    if (const auto* line = std::get_if<Line>(&element)) {
      drawing.drawLine(line->x1, line->y1, line->x2, line->y2, line->color, line->priority);
    } else if (const auto* point = std::get_if<Point>(&element)) {
      drawing.drawPoint(point->x, point->y, point->color, point->priority);
    } else if (const auto* circle = std::get_if<Circle>(&element)) {
      drawing.drawCircle(circle->centerX, circle->centerY, circle->radius, circle->color,
                         circle->priority);
    } else if (const auto* label = std::get_if<Label>(&element)) {
      drawing.drawText(label->row, label->column, label->text, label->color);
    }
  }
  return drawing;
}

// The pixels of a picture where its SVG must show the shading as the raster
// does: those with nothing drawn within 2 pixels, where the smoothed edges of
// the SVG's lines, points and circles cannot reach, and outside the labels'
// cells, where the SVG's font is not the raster's bitmap font. The shade's
// own edges need no margin: its rectangles lie on whole pixels.
class ClearPixels {
 public:
  ClearPixels(const Picture& picture, int width, int height)
      : drawing_(rasterise(withoutShade(picture), width, height)) {
    for (const Label& label : picture.labels()) {
      const auto cellLeft = [&](int column) { return (column - 1) * width / kLabelColumns; };
      const auto cellTop = [&](int row) { return (row - 1) * height / kLabelRows; };
      boxes_.push_back({cellLeft(label.column) - kMargin,
                        cellLeft(label.column + static_cast<int>(label.text.size())) + kMargin,
                        cellTop(label.row) - kMargin, cellTop(label.row + 1) + kMargin});
    }
  }

  bool operator()(int x, int y) const {
    if (x < kMargin || y < kMargin || x >= drawing_.width - kMargin ||
        y >= drawing_.height - kMargin) {
      return false;
    }
    for (const Box& box : boxes_) {
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return false;
    }
    for (int dy = -kMargin; dy <= kMargin; ++dy) {
      for (int dx = -kMargin; dx <= kMargin; ++dx) {
        if (drawing_.pixel(x + dx, y + dy) != 0) return false;
      }
    }
    return true;
  }

 private:
  static constexpr int kMargin = 2;
  struct Box {
    int left, right, top, bottom;
  };
  Raster drawing_;  // the picture without its shading: 0 where nothing is drawn
  std::vector<Box> boxes_;
};

// The map drawn by librsvg from its SVG file shows the raster's colours at
// each of the 43 built-in places and at every clear pixel. Most places lie
// on a coastline, drawn through their pixel; a place is then judged at the
// clear pixel nearest to its own, within three pen widths. (The map's shade
// changes colour only under its horizon curves, so the stripes above test
// the shade's edges.)
TEST(SvgImage, RsvgDrawsTheMapsShadingAsTheRasterAtEachPlace) {
  if (rsvgMissing()) GTEST_SKIP() << "rsvg-convert (Debian librsvg2-bin) is not installed";
  for (const auto& [width, height] : {std::pair{1280, 960}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const Picture picture = mapPicture(static_cast<double>(width) / height);
    const Raster raster = rasterise(picture, width, height);
    const std::optional<testing::DecodedPng> drawn = drawnByRsvg(picture, width, height);
    ASSERT_TRUE(drawn.has_value());
    const ClearPixels clear(picture, width, height);

    const int reach = 3 * penWidth(width, height);
    int compared = 0, own = 0;
    std::set<int> colorsCompared;
    for (int number = 1; number <= visibility::kBuiltInPlaceCount; ++number) {
      const visibility::Place place = visibility::builtInPlace(number);
      const PlacePixel pixel = pixelOfPlace(place, width, height);
      std::optional<PlacePixel> nearest;
      int best = 0;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const int distance = dx * dx + dy * dy;
          if (distance > reach * reach || (nearest && distance >= best)) continue;
          if (!clear(pixel.x + dx, pixel.y + dy)) continue;
          nearest = PlacePixel{pixel.x + dx, pixel.y + dy};
          best = distance;
        }
      }
      if (!nearest) {
        std::printf("%s: no clear pixel near\n", place.name.c_str());
        continue;
      }
      ++compared;
      own += best == 0;
      const int color = raster.pixel(nearest->x, nearest->y);
      colorsCompared.insert(color);
      EXPECT_TRUE(sameColor(drawn->at(nearest->x, nearest->y),
                            kPalette[static_cast<std::size_t>(color)]))
          << place.name << " at " << nearest->x << "," << nearest->y << ": raster colour "
          << color;
    }
    long pixels = 0;
    const long differences = differencesFromRaster(*drawn, raster, clear, pixels);
    std::printf(
        "SVG map at %dx%d: %d of %d places compared (%d at their own pixel), %ld of %ld clear "
        "pixels differ\n",
        width, height, compared, visibility::kBuiltInPlaceCount, own, differences, pixels);
    EXPECT_GE(compared, 40);
    EXPECT_GE(colorsCompared.size(), 2u);  // seen and not seen
    EXPECT_EQ(differences, 0);
    EXPECT_GT(pixels, static_cast<long>(width) * height / 2);
  }
}

// The SVG is XML that a real parser reads: the root's size, and each label
// as a text element of its characters, one x per character at the left of
// its cell of the label grid; the map's labels, and a label of characters
// that XML escapes and of code page 437 bytes beyond ASCII.
TEST(SvgImage, ParsesAsXmlWithTheLabelsAsText) {
  if (!testing::onPath("python3")) GTEST_SKIP() << "python3 is not installed";
  Picture marks;
  marks.drawText(30, 60, "a<b & c>d \xB3\xBA\x82", 15);
  const testing::WorkFolder folder("svg-text", testing::WorkFolder::Current::Stay);
  const std::string script =
      "import sys, xml.etree.ElementTree as tree\n"
      "sys.stdout.reconfigure(encoding='utf-8')\n"
      "root = tree.parse(sys.argv[1]).getroot()\n"
      "print(root.tag, root.get('width'), root.get('height'), root.get('viewBox'))\n"
      "for text in root.iter('{http://www.w3.org/2000/svg}text'):\n"
      "    print(text.get('x') + '|' + text.text)\n";
  ASSERT_TRUE(testing::writeBytes(folder.path() / "texts.py", script));
  const int width = 1280, height = 960;
  for (const Picture& picture : {mapPicture(), marks}) {
    const std::filesystem::path svgPath = folder.path() / "picture.svg";
    ASSERT_TRUE(testing::writeBytes(svgPath, svgImage(picture, width, height)));
    testing::Command texts;
    texts.arguments = {"python3", (folder.path() / "texts.py").string(), svgPath.string()};
    const testing::ProgramRun run = testing::run(texts);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& output = run.out;
    ASSERT_FALSE(output.empty());

    std::string expected = "{http://www.w3.org/2000/svg}svg 1280 960 0 0 1280 960\n";
    for (const Label& label : picture.labels()) {
      for (std::size_t i = 0; i < label.text.size(); ++i) {
        if (i > 0) expected += ' ';
        expected +=
            std::to_string((label.column - 1 + static_cast<int>(i)) * width / kLabelColumns);
      }
      expected += '|';
      for (const char code : label.text) appendUtf8(expected, labelCharacter(code));
      expected += '\n';
    }
    EXPECT_EQ(output, expected);
  }
  EXPECT_EQ(marks.labels().size(), 1u);
  const std::string map = svgImage(mapPicture(), width, height);
  EXPECT_NE(map.find(" 2007 Aug 28  Total eclipse</text>"), std::string::npos);
  EXPECT_NE(map.find(">whole eclipse visible</text>"), std::string::npos);
  EXPECT_NE(svgImage(marks, width, height).find(">a&lt;b &amp; c&gt;d \u2502\u2551?</text>"),
            std::string::npos);
}

}  // namespace
}  // namespace umbrarium::graphics
