// The world map of one eclipse: its verdict at the pixel of each of the 43
// places agrees with option 2's list, and the well-known eclipses are seen
// where they were seen.
#include "eclipse/world_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "canon/delta_t.h"
#include "sky/instants.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "pictures/coastlines.h"
#include "graphics/cells.h"
#include "graphics/output.h"
#include "graphics/palette.h"
#include "graphics/picture.h"
#include "graphics/png_image.h"
#include "graphics/raster.h"
#include "graphics/svg_image.h"
#include "support/image_decoders.h"
#include "support/test_support.h"
#include "sky/eclipse_report.h"
#include "sky/visibility.h"
#include "sky/moon_position.h"
#include "visibility/places.h"
#include "visibility/visible_eclipses.h"

namespace umbrarium::eclipse {
namespace {

using sky::EclipseVisibility;
using sky::GeoPoint;
using sky::MoonAtInstant;

// The canon's eclipses whose line number passes `take`.
template <typename Take>
std::vector<canon::EclipseRecord> canonRecords(Take take) {
  std::ifstream in(testing::projectCanonPath());
  std::vector<canon::EclipseRecord> records;
  std::string line;
  for (int number = 0; std::getline(in, line); ++number) {
    if (line.size() > 100 && take(number, line)) records.push_back(canon::parseEclipseRecord(line));
  }
  return records;
}

canon::EclipseRecord recordOfDate(int year, int month, int day) {
  const std::vector<canon::EclipseRecord> found = canonRecords([&](int, const std::string& line) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    return record.year == year && record.month == month && record.day == day;
  });
  if (found.size() != 1) throw std::runtime_error("no single eclipse on that date");
  return found.front();
}

// The map of an eclipse as option 3 draws it, with the proposed Delta T.
struct MapOfEclipse {
  explicit MapOfEclipse(const canon::EclipseRecord& r)
      : record(r),
        deltaT(std::floor(canon::deltaTSeconds(r.year, r.month) + 0.5)),
        circumstances(computeCircumstances(r, deltaT)),
        frame(mapFrame(mapCentreLongitude(circumstances))),
        picture(worldMapPicture(r, circumstances, deltaT)) {}

  // The pixel of a `width` x `height` picture that holds the place, and its
  // centre in the map's world coordinates (x east of the map's middle) and
  // as a place on the Earth.
  struct Pixel {
    int column, row;
    GeoPoint world, centre;
  };
  Pixel pixelOf(GeoPoint place, int width, int height) const {
    const MapFrame f = mapFrame(frame.centreLongitudeEast,
                                static_cast<double>(width) / static_cast<double>(height));
    const int column = static_cast<int>(
        std::floor((mapX(f, place.longitudeEast) + f.halfWidth) / (2 * f.halfWidth) * width));
    const int row =
        static_cast<int>(std::floor((f.halfHeight - place.latitude) / (2 * f.halfHeight) * height));
    const GeoPoint world{-f.halfWidth + (column + 0.5) * 2 * f.halfWidth / width,
                         f.halfHeight - (row + 0.5) * 2 * f.halfHeight / height};
    return {column, row, world, {world.longitudeEast + f.centreLongitudeEast, world.latitude}};
  }

  // The verdict that the map's shading shows at the pixel of the place.
  EclipseVisibility verdictAt(GeoPoint place, int width, int height) const {
    const Pixel pixel = pixelOf(place, width, height);
    const int color = shade().colorAt(pixel.world.longitudeEast, pixel.world.latitude);
    EXPECT_TRUE(color == kWholeColor || color == kPartlyColor || color == kNoneColor) << color;
    return color == kWholeColor    ? EclipseVisibility::Whole
           : color == kPartlyColor ? EclipseVisibility::Partly
                                   : EclipseVisibility::None;
  }

  const graphics::Shade& shade() const {
    for (const graphics::Element& element : picture.elements()) {
      if (const auto* shade = std::get_if<graphics::Shade>(&element)) return *shade;
    }
    throw std::runtime_error("the map has no shading");
  }

  canon::EclipseRecord record;
  double deltaT;
  EclipseCircumstances circumstances;
  MapFrame frame;
  graphics::Picture picture;
};

// Option 2's verdict for a place: the altitudes of its list at the maximum
// and the contacts, with the record's own Delta T.
EclipseVisibility optionTwoVerdict(const canon::EclipseRecord& record,
                                   const visibility::Place& place) {
  const double deltaT = canon::deltaTSeconds(record.year, record.month);
  const sky::ObserverTerms terms = sky::observerTerms(place.latitude);
  const sky::EclipseInstants instants = sky::eclipseInstants(record);
  int above = 0, count = 0;
  for (const auto& [found, t] :
       {std::pair{true, instants.tMax}, std::pair{instants.t1.found, instants.t1.t},
        std::pair{instants.t2.found, instants.t2.t}, std::pair{instants.t3.found, instants.t3.t},
        std::pair{instants.t4.found, instants.t4.t}}) {
    if (!found) continue;
    bool visible = false;
    visibility::moonAltitude(record, deltaT, t, place, terms, visible);
    above += visible;
    ++count;
  }
  // The list itself: a line exactly when some altitude is above 0.
  const bool listed = visibility::visibleEclipseLine(record, deltaT, place).has_value();
  EXPECT_EQ(listed, above > 0) << place.name;
  if (above == 0) return EclipseVisibility::None;
  return above == count ? EclipseVisibility::Whole : EclipseVisibility::Partly;
}

// True when the Moon is on opposite sides of the horizon, at some instant,
// for the place and for the centre of its pixel: the pixel lies on a horizon
// curve, and its verdict may go either way.
bool horizonBetween(const MapOfEclipse& map, const visibility::Place& place, GeoPoint centre) {
  const double deltaT = canon::deltaTSeconds(map.record.year, map.record.month);
  const sky::ObserverTerms placeTerms = sky::observerTerms(place.latitude);
  const sky::ObserverTerms centreTerms = sky::observerTerms(centre.latitude);
  for (const double t : visibilityInstants(map.circumstances)) {
    const double atPlace = sky::topocentricAltitude(
        sky::moonAtInstant(map.record, deltaT, t), place.longitude, placeTerms);
    const double atCentre = sky::topocentricAltitude(
        sky::moonAtInstant(map.record, map.deltaT, t), -centre.longitudeEast, centreTerms);
    if ((atPlace > 0) != (atCentre > 0)) return true;
  }
  return false;
}

TEST(WorldMap, VerdictAtEachPlaceAgreesWithOptionTwo) {
  // Every 97th eclipse, and every 7th of the rare total penumbral ones.
  const std::vector<canon::EclipseRecord> records =
      canonRecords([](int number, const std::string& line) {
        return number % 97 == 13 || (canon::canonLineKind(line) == 3 && number % 7 == 0);
      });
  int kinds[5] = {};
  long compared = 0, eitherWay = 0;
  long verdicts[3] = {};
  for (const canon::EclipseRecord& record : records) {
    ++kinds[record.kind >= 1 && record.kind <= 4 ? record.kind : 0];
    const MapOfEclipse map(record);
    for (int number = 1; number <= visibility::kBuiltInPlaceCount; ++number) {
      const visibility::Place place = visibility::builtInPlace(number);
      const EclipseVisibility expected = optionTwoVerdict(record, place);
      ++verdicts[static_cast<int>(expected)];
      for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
        const GeoPoint where{-place.longitude, place.latitude};
        const EclipseVisibility shown = map.verdictAt(where, width, height);
        ++compared;
        if (shown == expected) continue;
        const MapOfEclipse::Pixel pixel = map.pixelOf(where, width, height);
        if (horizonBetween(map, place, pixel.centre)) {
          ++eitherWay;
          continue;
        }
        ADD_FAILURE() << place.name << " on " << record.year << "-" << record.month << "-"
                      << record.day << " at " << width << "x" << height << ": map "
                      << static_cast<int>(shown) << ", option 2 " << static_cast<int>(expected);
      }
    }
  }
  std::printf(
      "%zu eclipses (kinds 1-4: %d %d %d %d), %ld place pixels compared, %ld on a horizon "
      "curve; option 2 says none %ld, partly %ld, whole %ld\n",
      records.size(), kinds[1], kinds[2], kinds[3], kinds[4], compared, eitherWay, verdicts[0],
      verdicts[1], verdicts[2]);
  for (int kind = 1; kind <= 4; ++kind) EXPECT_GE(kinds[kind], 10) << kind;
  EXPECT_GE(records.front().year, -1999);
  EXPECT_LE(records.front().year, -1900);
  EXPECT_GE(records.back().year, 3900);
  for (const long count : verdicts) EXPECT_GT(count, 100);
}

struct KnownPlace {
  const char* name;
  double longitudeEast, latitude;
  EclipseVisibility seen;
};

void expectSeen(const canon::EclipseRecord& record, const std::vector<KnownPlace>& places) {
  const MapOfEclipse map(record);
  for (const KnownPlace& place : places) {
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
      EXPECT_EQ(map.verdictAt({place.longitudeEast, place.latitude}, width, height), place.seen)
          << place.name << " at " << width << "x" << height;
    }
  }
}

// 2007 Aug 28, total, maximum 10:37 UT: the whole eclipse from the Pacific
// and eastern Australia, none of it from Europe and Africa.
TEST(WorldMap, TotalEclipseOf2007August28) {
  const auto whole = EclipseVisibility::Whole, none = EclipseVisibility::None;
  expectSeen(recordOfDate(2007, 8, 28), {
                                            {"Honolulu", -157.9, 21.3, whole},
                                            {"central Pacific", -150.0, 0.0, whole},
                                            {"Fiji", 178.4, -18.1, whole},
                                            {"Tahiti", -149.6, -17.5, whole},
                                            {"Sydney", 151.2, -33.9, whole},
                                            {"Brisbane", 153.0, -27.5, whole},
                                            {"Auckland", 174.8, -36.8, whole},
                                            {"London", -0.1, 51.5, none},
                                            {"Paris", 2.35, 48.9, none},
                                            {"Berlin", 13.4, 52.5, none},
                                            {"Rome", 12.5, 41.9, none},
                                            {"Madrid", -3.7, 40.4, none},
                                            {"Cairo", 31.2, 30.0, none},
                                            {"Lagos", 3.4, 6.5, none},
                                            {"Nairobi", 36.8, -1.3, none},
                                            {"Johannesburg", 28.0, -26.2, none},
                                        });
}

// 2000 Jan 21, total, maximum 4:44 UT: the whole eclipse from the Americas.
TEST(WorldMap, TotalEclipseOf2000January21) {
  const auto whole = EclipseVisibility::Whole;
  expectSeen(recordOfDate(2000, 1, 21), {
                                            {"New York", -74.0, 40.7, whole},
                                            {"Chicago", -87.6, 41.9, whole},
                                            {"Los Angeles", -118.2, 34.1, whole},
                                            {"Mexico City", -99.1, 19.4, whole},
                                            {"Bogota", -74.1, 4.6, whole},
                                            {"Lima", -77.0, -12.0, whole},
                                            {"Rio de Janeiro", -43.2, -22.9, whole},
                                            {"Buenos Aires", -58.4, -34.6, whole},
                                            {"Santiago", -70.7, -33.5, whole},
                                        });
}

// Pacific eclipses, whose whole-visibility region a map centred on
// Greenwich cuts in two, and a penumbral one: the region stands whole in the
// middle of the map (one run of pixels along the sub-lunar point's
// parallel, clear of both edges), and every contact's curve is named at both
// ends, its time in the heading.
TEST(WorldMap, CentredOnTheMoonWithEveryCurveNamedAtBothEnds) {
  struct Case {
    int year, month, day;
    std::vector<std::string> names;
  };
  const Case cases[] = {{2022, 11, 8, {"P1", "U1", "U2", "U3", "U4", "P4"}},
                        {2007, 8, 28, {"P1", "U1", "U2", "U3", "U4", "P4"}},
                        {2008, 8, 16, {"P1", "U1", "U4", "P4"}},
                        {2020, 1, 10, {"P1", "Max", "P4"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    const MapOfEclipse map(recordOfDate(c.year, c.month, c.day));
    const int width = 1280, height = 960;
    const GeoPoint under =
        sky::subLunarPoint(sky::moonAtInstant(map.record, map.deltaT, map.circumstances.tMax));
    const MapOfEclipse::Pixel centre = map.pixelOf(under, width, height);
    EXPECT_NEAR(centre.column, width / 2, 1);
    const MapOfEclipse::Pixel west = map.pixelOf({map.frame.centreLongitudeEast - 179.9, 0}, width,
                                                 height);
    const MapOfEclipse::Pixel east = map.pixelOf({map.frame.centreLongitudeEast + 179.9, 0}, width,
                                                 height);
    // Along the parallel, within the map: whole, then not whole, with no
    // second stretch of whole (labels and lines only interrupt it).
    int runs = 0;
    bool inWhole = false;
    for (int x = west.column; x <= east.column; ++x) {
      const int shade = map.shade().colorAt(
          -map.frame.halfWidth + (x + 0.5) * 2 * map.frame.halfWidth / width, under.latitude);
      if (shade == kWholeColor && !inWhole) ++runs;
      inWhole = shade == kWholeColor;
      if (x == west.column || x == east.column) {
        EXPECT_NE(shade, kWholeColor);
      }
    }
    EXPECT_EQ(runs, 1);

    std::map<std::string, int> named;
    std::string heading;
    for (const graphics::Label& label : map.picture.labels()) {
      ++named[label.text];
      if (label.row == 4) heading += label.text + " ";
    }
    for (const std::string& name : c.names) {
      EXPECT_EQ(named[name], 2) << name;
      if (name != "Max") {
        EXPECT_NE(heading.find(name + " "), std::string::npos) << heading;
      }
    }
    EXPECT_EQ(named.count("U1") + named.count("U2"), c.names.size() == 6   ? 2u
                                                      : c.names.size() == 4 ? 1u
                                                                            : 0u);
  }
}

// The part of a terminal output from the first `start` to the end of the
// first `end` after it, both included.
std::string between(const std::string& output, const std::string& start, const std::string& end) {
  const std::size_t from = output.find(start);
  const std::size_t to = output.find(end, from == std::string::npos ? 0 : from + start.size());
  if (from == std::string::npos || to == std::string::npos) return {};
  return output.substr(from, to + end.size() - from);
}

// One round trip per output: the Kitty and Sixel images decode back to the
// map rendered at the size that fits the text area, and the braille picture
// carries the shading as the background of its cells, the coastlines as
// dots and the labels as text.
TEST(WorldMap, EachOutputShowsTheMapAtItsOwnSize) {
  const MapOfEclipse map(recordOfDate(2007, 8, 28));
  const graphics::Picture picture = worldMapPicture(map.record, map.circumstances, map.deltaT);

  graphics::PictureTarget kitty{graphics::PictureFormat::Kitty, 1280, 768};
  const graphics::PixelSize kittySize = graphics::picturePixelSize(kitty);
  const graphics::Raster kittyRaster =
      graphics::rasterise(picture, kittySize.width, kittySize.height);
  const std::string kittyOutput = graphics::pictureOutput(picture, kitty);
  const testing::DecodedKitty kittyImage =
      testing::decodeKitty(kittyOutput.substr(kittyOutput.find("\x1b_G")));
  ASSERT_EQ(kittyImage.width, kittySize.width);
  ASSERT_EQ(kittyImage.height, kittySize.height);
  long kittyDifferences = 0;
  for (int y = 0; y < kittyImage.height; ++y) {
    for (int x = 0; x < kittyImage.width; ++x) {
      const graphics::Rgb& want =
          graphics::kPalette[static_cast<std::size_t>(kittyRaster.pixel(x, y))];
      const std::size_t at = (static_cast<std::size_t>(y) * kittyImage.width + x) * 3;
      kittyDifferences += kittyImage.rgb[at] != want.red || kittyImage.rgb[at + 1] != want.green ||
                          kittyImage.rgb[at + 2] != want.blue;
    }
  }
  EXPECT_EQ(kittyDifferences, 0);

  graphics::PictureTarget sixel{graphics::PictureFormat::Sixel, 640, 384};
  const graphics::PixelSize sixelSize = graphics::picturePixelSize(sixel);
  const int width = sixelSize.width, height = sixelSize.height;
  const graphics::Raster sixelRaster = graphics::rasterise(picture, width, height);
  const testing::DecodedSixel sixelImage =
      testing::decodeSixel(between(graphics::pictureOutput(picture, sixel), "\x1bP", "\x1b\\"));
  ASSERT_EQ(sixelImage.width, width);
  ASSERT_EQ(sixelImage.height, height);
  long sixelDifferences = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      sixelDifferences +=
          sixelImage.registers[static_cast<std::size_t>(y) * width + x] != sixelRaster.pixel(x, y);
    }
  }
  EXPECT_EQ(sixelDifferences, 0);
  std::printf("Kitty image %dx%d, Sixel image %dx%d decoded back\n", kittySize.width,
              kittySize.height, width, height);
  // The shading is there: the whole eclipse over the central Pacific, none
  // of it over Africa.
  const auto rasterAt = [&](double longitudeEast, double latitude) {
    const MapOfEclipse::Pixel pixel = map.pixelOf({longitudeEast, latitude}, width, height);
    return sixelRaster.pixel(pixel.column, pixel.row);
  };
  EXPECT_EQ(rasterAt(-150, 5), kWholeColor);
  EXPECT_EQ(rasterAt(20, 5), kNoneColor);

  // The braille picture: 64 columns of 2 dots by 24 rows of 4, centred in 80.
  const graphics::CellPicture cells = graphics::braillePicture(picture, 80, 24);
  EXPECT_EQ(graphics::pictureOutput(picture, graphics::PictureTarget{}),
            graphics::cellPictureText(cells, 1));
  const auto cellOf = [&](double longitudeEast, double latitude) {
    const MapOfEclipse::Pixel pixel = map.pixelOf({longitudeEast, latitude}, 128, 96);
    return cells.at(pixel.row / 4 + 1, 8 + pixel.column / 2 + 1);
  };
  EXPECT_EQ(cellOf(-150, 5).background, kWholeColor);
  EXPECT_EQ(cellOf(20, 5).background, kNoneColor);
  // Every dot shows on its shade: coasts, curves and the grid alike.
  int coastDots = 0, shadedDots = 0;
  for (const graphics::PictureCell& cell : cells.cells) {
    if (cell.character <= U'\u2800' || cell.character > U'\u28FF') continue;
    coastDots += cell.color == 2;
    if (cell.background == 0) continue;
    ++shadedDots;
    EXPECT_GE(graphics::contrastRatio(cell.color, cell.background), graphics::kLeastDotContrast)
        << cell.color << " on " << cell.background;
  }
  EXPECT_GT(coastDots, 150);
  EXPECT_GT(shadedDots, 500);
  // The heading and the legend as text, each shade's words beside a cell of
  // that shade; the labels on a black ground.
  const auto rowText = [&](int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
      const char32_t c = cells.at(row, column).character;
      text += c < 128 ? static_cast<char>(c) : '#';
    }
    return text;
  };
  EXPECT_NE(rowText(2).find("2007 Aug 28"), std::string::npos) << rowText(2);
  EXPECT_NE(rowText(2).find("Max 10:37 UT"), std::string::npos);
  EXPECT_NE(rowText(2).find("Total eclipse"), std::string::npos);
  EXPECT_NE(rowText(3).find("P1 07:54"), std::string::npos) << rowText(3);
  EXPECT_NE(rowText(3).find("P4 13:21"), std::string::npos) << rowText(3);
  for (const auto& [words, color] : {std::pair{kWholeLegend, kWholeColor},
                                     std::pair{kPartlyLegend, kPartlyColor},
                                     std::pair{kNoneLegend, kNoneColor}}) {
    bool found = false;
    for (int row = 21; row <= 24 && !found; ++row) {
      const std::size_t at = rowText(row).find(words);
      if (at == std::string::npos) continue;
      found = true;
      EXPECT_EQ(cells.at(row, static_cast<int>(at) - 1).background, color) << words;
      EXPECT_EQ(cells.at(row, static_cast<int>(at) + 1).background, 0) << words;
    }
    EXPECT_TRUE(found) << words;
  }
  bool marker = false;
  for (int row = 21; row <= 24; ++row) {
    marker = marker || rowText(row).find(kMarkerLegend) != std::string::npos;
  }
  EXPECT_TRUE(marker);
}

// A Delta T typed beyond all reason leaves the Moon's place unknown: the map
// still shows the coastlines and the labels, no curve and no marker, and no
// place sees the eclipse.
TEST(WorldMap, DeltaTBeyondReasonDrawsNoCurve) {
  const canon::EclipseRecord record = recordOfDate(2007, 8, 28);
  const double deltaT = std::numeric_limits<double>::infinity();
  const graphics::Picture picture =
      worldMapPicture(record, computeCircumstances(record, deltaT), deltaT);
  int coastLines = 0, curveLines = 0, circles = 0;
  for (const graphics::Element& element : picture.elements()) {
    if (const auto* line = std::get_if<graphics::Line>(&element)) {
      coastLines += line->priority == graphics::kOutlines;
      curveLines += line->priority == graphics::kBodies;
      EXPECT_TRUE(std::isfinite(line->x1) && std::isfinite(line->y1) && std::isfinite(line->x2) &&
                  std::isfinite(line->y2));
    }
    if (const auto* shade = std::get_if<graphics::Shade>(&element)) {
      EXPECT_EQ(shade->colorAt(-150, 5), kNoneColor);
      EXPECT_EQ(shade->colorAt(20, 5), kNoneColor);
    }
    circles += std::holds_alternative<graphics::Circle>(element);
  }
  std::size_t coastSegments = 0;
  for (const pictures::CoastLine& line : pictures::coastlines()) coastSegments += line.size() - 1;
  EXPECT_GE(static_cast<std::size_t>(coastLines), coastSegments);
  // Only the legend's two strokes and its marker.
  EXPECT_EQ(curveLines, 2);
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(picture.labels().back().text, kMarkerLegend);
}

// The points of the picture in black inside the map's band of latitudes
// and longitudes: the dots of the band where Delta T's uncertainty changes
// the shade.
std::vector<graphics::Point> bandDots(const graphics::Picture& picture) {
  std::vector<graphics::Point> dots;
  for (const graphics::Element& element : picture.elements()) {
    const auto* point = std::get_if<graphics::Point>(&element);
    if (point != nullptr && point->color == 0 && std::fabs(point->y) < 90 &&
        std::fabs(point->x) < 180) {
      dots.push_back(*point);
    }
  }
  return dots;
}

// -720 Mar 19 (the canon's Mar 20), the eclipse of Babylon in Ptolemy's Almagest: Delta T's 2
// sigma is 17 minutes, 4.3 degrees of longitude. The map dots the places
// whose verdict a Delta T within it changes, as their reports find them,
// and its legend gives the span.
TEST(WorldMap, TheMapOfMinus720MarksWhereDeltaTsUncertaintyChangesTheShade) {
  const MapOfEclipse map(recordOfDate(-720, 3, 20));
  const double span = sky::kDeltaTSigmaSpan * map.circumstances.report.deltaTSigmaSeconds;
  const std::string legend = "uncertain with Delta T \xF1 2 sigma, \xF1 " +
                             std::to_string(std::lround(span / 60)) + " min";
  EXPECT_EQ(std::lround(span / 60), 17);
  int legends = 0;
  for (const graphics::Label& label : map.picture.labels()) legends += label.text == legend;
  EXPECT_EQ(legends, 1) << legend;

  // Every dot stands where the report finds the verdict uncertain.
  const std::vector<graphics::Point> dots = bandDots(map.picture);
  ASSERT_GT(dots.size(), 500u);
  int sure = 0;
  for (std::size_t i = 0; i < dots.size(); i += 3) {
    const sky::Observer place{dots[i].x + map.frame.centreLongitudeEast, dots[i].y};
    sure += sky::eclipseReport(map.record, map.deltaT, place).verdictSure();
  }
  EXPECT_EQ(sure, 0);
  // Every place whose verdict is uncertain has a dot within a step of the
  // dots' lattice, and none of those whose verdict is sure has one nearer
  // than the band's edge allows.
  int uncertainPlaces = 0, undotted = 0;
  for (double latitude = -80; latitude <= 80; latitude += 10) {
    for (double x = -178.5; x < 180; x += 3) {
      const sky::Observer place{x + map.frame.centreLongitudeEast, latitude};
      if (sky::eclipseReport(map.record, map.deltaT, place).verdictSure()) continue;
      ++uncertainPlaces;
      const bool dotted = std::any_of(dots.begin(), dots.end(), [&](const graphics::Point& dot) {
        return std::hypot(dot.x - x, dot.y - latitude) < 2.3;
      });
      undotted += !dotted;
    }
  }
  EXPECT_GT(uncertainPlaces, 50);
  EXPECT_EQ(undotted, 0);

  // The dots are drawn: black pixels of the raster, where no coast, curve
  // or label covers them; and the terminal's cells give the legend as text.
  const graphics::Raster raster = graphics::rasterise(map.picture, 640, 480);
  int black = 0;
  for (const graphics::Point& dot : dots) {
    const MapOfEclipse::Pixel pixel =
        map.pixelOf({dot.x + map.frame.centreLongitudeEast, dot.y}, 640, 480);
    black += raster.pixel(pixel.column, pixel.row) == 0;
  }
  EXPECT_GT(black, static_cast<int>(dots.size()) * 3 / 4);
  const graphics::CellPicture cells = graphics::braillePicture(map.picture, 80, 24);
  std::string text;
  for (const graphics::PictureCell& cell : cells.cells) text += graphics::utf8(cell.character);
  EXPECT_NE(text.find("uncertain with Delta T \u00B1 2 sigma, \u00B1 17 min"), std::string::npos);

  std::printf("-720 Mar 19: %zu dots in the band, %d of %d places uncertain\n", dots.size(),
              uncertainPlaces, 17 * 120);
}

// A map whose Delta T is known to a minute is the very picture it was
// before the uncertainty was drawn: the files of 2025 Sep 7 are the bytes
// the program wrote then (tests/eclipse/golden).
TEST(WorldMap, AModernMapIsTheSameBytesAsBefore) {
  const MapOfEclipse map(recordOfDate(2025, 9, 7));
  EXPECT_LE(sky::kDeltaTSigmaSpan * map.circumstances.report.deltaTSigmaSeconds, 60);
  EXPECT_TRUE(bandDots(map.picture).empty());
  for (const graphics::Label& label : map.picture.labels()) {
    EXPECT_EQ(label.text.find("uncertain"), std::string::npos) << label.text;
  }
  const std::filesystem::path golden =
      std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "tests/eclipse/golden";
  const std::string png = testing::readBytes(golden / "MAP-2025-09-07-640x480.png");
  const std::string svg = testing::readBytes(golden / "MAP-2025-09-07-640x480.svg");
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(svg.empty());
  EXPECT_TRUE(graphics::pngImage(graphics::rasterise(map.picture, 640, 480)) == png);
  EXPECT_TRUE(graphics::svgImage(map.picture, 640, 480) == svg);
}

// Maps of a total, a partial and a penumbral eclipse at 640 x 480 and
// 1280 x 960, written to PNG files to look at.
TEST(WorldMap, MapsAreWrittenToPngsToLookAt) {
  struct Case {
    const char* name;
    int year, month, day;
  };
  const Case cases[] = {{"total_2007_08_28", 2007, 8, 28},
                        {"partial_2008_08_16", 2008, 8, 16},
                        {"penumbral_2020_01_10", 2020, 1, 10},
                        {"total_-720_03_20", -720, 3, 20}};
  for (const Case& c : cases) {
    const MapOfEclipse map(recordOfDate(c.year, c.month, c.day));
    const graphics::Picture picture = worldMapPicture(map.record, map.circumstances, map.deltaT);
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}}) {
      const graphics::Raster raster = graphics::rasterise(picture, width, height);
      const std::string path = std::string(UMBRARIUM_BINARY_DIR) + "/world_map_" + c.name + "_" +
                               std::to_string(width) + ".png";
      ASSERT_TRUE(testing::writeBytes(path, graphics::pngImage(raster)));
      std::printf("map written to %s\n", path.c_str());
    }
  }
}

}  // namespace
}  // namespace umbrarium::eclipse
