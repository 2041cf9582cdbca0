// The picture files of 2007 Aug 28: the world map at 1920 x 1080 and the
// drawing at 1280 x 960, each computed and encoded as PNG and as SVG; the
// counter "bytes" is the file's size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "canon/delta_t.h"
#include "canon/record.h"
#include "pictures/circumstances.h"
#include "pictures/drawing.h"
#include "pictures/world_map.h"
#include "graphics/picture.h"
#include "graphics/png_image.h"
#include "graphics/raster.h"
#include "graphics/svg_image.h"

namespace {

using namespace umbrarium;

// The canon's line of the total eclipse of 2007 Aug 28.
const char* const kAugust2007 =
    " 2007  8 28  1  2.453  1.4759 128  11  -0.2754297 -0.4973226 -1727    99 -0.0980835  "
    "0.2542582  1664   -67 1.267886  3885  -269 0.740128  3836  -269 0.270184  1041  -73 "
    "336.90509 0.54257 -0.000235  -9.85846  0.26930  0.000537 0.991589  0.000382 -266";

// The map as `umbrarium map` makes it, for a file of that shape.
graphics::Picture mapPicture(int width, int height) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(kAugust2007);
  const double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
  return pictures::worldMapPicture(record, pictures::computeCircumstances(record, deltaT), deltaT,
                                   static_cast<double>(width) / height);
}

graphics::Picture drawingPicture(int, int) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(kAugust2007);
  const double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
  return pictures::eclipsePicture(record, pictures::computeCircumstances(record, deltaT), deltaT);
}

std::string pngOf(const graphics::Picture& picture, int width, int height) {
  return graphics::pngImage(graphics::rasterise(picture, width, height));
}

// Arguments: the width and height of the file's picture.
template <graphics::Picture (*Make)(int, int), std::string (*Encode)(const graphics::Picture&, int, int)>
void pictureFile(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = Encode(Make(width, height), width, height);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void mapPng(benchmark::State& state) {
  pictureFile<mapPicture, pngOf>(state);
}
void mapSvg(benchmark::State& state) {
  pictureFile<mapPicture, graphics::svgImage>(state);
}
void drawingPng(benchmark::State& state) {
  pictureFile<drawingPicture, pngOf>(state);
}
void drawingSvg(benchmark::State& state) {
  pictureFile<drawingPicture, graphics::svgImage>(state);
}

BENCHMARK(mapPng)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(mapSvg)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(drawingPng)->Args({1280, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(drawingSvg)->Args({1280, 960})->Unit(benchmark::kMillisecond);

}  // namespace
