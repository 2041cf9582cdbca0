// The drawing's path: its head stands at the end the Moon moves toward.
#include "pictures/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "canon/record.h"
#include "graphics/picture.h"
#include "pictures/circumstances.h"

namespace umbrarium::pictures {
namespace {

// A Moon moving in a straight line past a shadow of constant size: x' and y'
// in degrees per hour (x toward the west, y toward the north).
canon::EclipseRecord straightMotion(double xRate, double yRate, const char* umbralMagnitude) {
  canon::EclipseRecord record;
  record.year = 2007;
  record.month = 8;
  record.day = 28;
  record.kind = 2;
  record.penumbralMagnitudeText = "1.300";
  record.umbralMagnitudeText = umbralMagnitude;
  record.referenceHour = 10;
  record.x = {0, xRate, 0, 0};
  record.y = {0.1, yRate, 0, 0};
  record.penumbraRadius = {1.25, 0, 0};
  record.umbraRadius = {0.7, 0, 0};
  record.moonRadius = {0.25, 0, 0};
  record.moonParallax = {0.9, 0, 0};
  return record;
}

// The canon's line of the total eclipse of 2007 Aug 28: the Moon moves east
// (x' = -0.497) and north (y' = 0.254).
const char* const kAugust2007 =
    " 2007  8 28  1  2.453  1.4759 128  11  -0.2754297 -0.4973226 -1727    99 -0.0980835  "
    "0.2542582  1664   -67 1.267886  388"
    "5  -269 0.740128  3836  -269 0.270184  1041  -73 336.90509 0.54257 -0.000235  -9.85846  "
    "0.26930  0.000537 0.991589  0.000382 -266";

struct Path {
  std::pair<double, double> head;  // where the path's line and the head's meet
  std::pair<double, double> tail;  // the path's other end
};

// The path of a drawing: its lines among the bodies; the head's tip is the
// one end shared by three of them (the path and two edges of the head).
Path pathOf(const graphics::Picture& picture) {
  std::vector<graphics::Line> lines;
  for (const graphics::Element& element : picture.elements()) {
    const auto* line = std::get_if<graphics::Line>(&element);
    if (line != nullptr && line->priority == graphics::kBodies) lines.push_back(*line);
  }
  std::map<std::pair<double, double>, int> ends;
  for (const graphics::Line& line : lines) {
    ++ends[{line.x1, line.y1}];
    ++ends[{line.x2, line.y2}];
  }
  Path path;
  for (const auto& [point, count] : ends) {
    if (count == 3) path.head = point;
    if (count == 1) path.tail = point;
  }
  EXPECT_EQ(lines.size(), 5u);
  return path;
}

TEST(Drawing, ArrowHeadStandsWhereTheMoonMoves) {
  struct Case {
    canon::EclipseRecord record;
    const char* what;
  };
  const Case cases[] = {
      {straightMotion(-0.55, 0, " 0.3000"), "east"},
      {straightMotion(-0.5, 0.25, " 0.3000"), "east and north"},
      {straightMotion(-0.5, -0.25, " 1.3000"), "east and south, deep"},
      {straightMotion(0, 0.5, " 0.3000"), "due north"},
      {straightMotion(0.55, -0.1, " 1.3000"), "west (no Moon of the canon does), deep"},
      {canon::parseEclipseRecord(kAugust2007), "2007 Aug 28, east and north"},
  };
  for (const Case& c : cases) {
    const EclipseCircumstances circumstances = computeCircumstances(c.record, 65);
    const Path path = pathOf(eclipsePicture(c.record, circumstances, 65));
    const double unit = circumstances.umbraRadiusAtMax;
    const double moonX = circumstances.xAtMax / unit, moonY = circumstances.yAtMax / unit;
    // Along the motion and across it, in units of the umbra's radius.
    const double speed = std::hypot(c.record.x[1], c.record.y[1]);
    const double ux = c.record.x[1] / speed, uy = c.record.y[1] / speed;
    const auto along = [&](std::pair<double, double> p) {
      return (p.first - moonX) * ux + (p.second - moonY) * uy;
    };
    const auto across = [&](std::pair<double, double> p) {
      return (p.second - moonY) * ux - (p.first - moonX) * uy;
    };
    EXPECT_GT(along(path.head), 2.0) << c.what;
    EXPECT_LT(along(path.tail), -2.0) << c.what;
    EXPECT_NEAR(across(path.head), 0, 1e-9) << c.what;
    EXPECT_NEAR(across(path.tail), 0, 1e-9) << c.what;
  }
}

}  // namespace
}  // namespace umbrarium::pictures
