// The world map of 2007 Aug 28, computed, rendered and encoded for text
// areas of 80 x 24 cells of 640 x 384 and of 1280 x 768 pixels (pictures of
// 512 x 384 and 1024 x 768), and for a text area past the caps, as a Kitty
// image, a Sixel image and the braille picture; the bytes sent are reported
// as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "canon/delta_t.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "eclipse/world_map.h"
#include "graphics/output.h"
#include "graphics/picture.h"

namespace {

using namespace umbrarium;

// The canon's line of the total eclipse of 2007 Aug 28.
const char* const kAugust2007 =
    " 2007  8 28  1  2.453  1.4759 128  11  -0.2754297 -0.4973226 -1727    99 -0.0980835  "
    "0.2542582  1664   -67 1.267886  388"
    "5  -269 0.740128  3836  -269 0.270184  1041  -73 336.90509 0.54257 -0.000235  -9.85846  "
    "0.26930  0.000537 0.991589  0.000382 -266";

void worldMap(benchmark::State& state, graphics::PictureFormat format) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(kAugust2007);
  const double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
  const eclipse::EclipseCircumstances circumstances = eclipse::computeCircumstances(record, deltaT);
  graphics::PictureTarget target;
  target.format = format;
  target.areaWidth = static_cast<int>(state.range(0));
  target.areaHeight = static_cast<int>(state.range(1));
  target.windowRows = graphics::kPictureRows;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const graphics::Picture picture = eclipse::worldMapPicture(record, circumstances, deltaT);
    const std::string output = graphics::pictureOutput(picture, target);
    bytes = output.size();
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void worldMapKitty(benchmark::State& state) {
  worldMap(state, graphics::PictureFormat::Kitty);
}
void worldMapSixel(benchmark::State& state) {
  worldMap(state, graphics::PictureFormat::Sixel);
}
void worldMapBraille(benchmark::State& state) {
  worldMap(state, graphics::PictureFormat::Cells);
}

// 20000 x 12500 is a claim past the caps: the map is drawn at 4096 x 3072.
BENCHMARK(worldMapKitty)
    ->Args({640, 384})
    ->Args({1280, 768})
    ->Args({20000, 12500})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(worldMapSixel)
    ->Args({640, 384})
    ->Args({1280, 768})
    ->Args({20000, 12500})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(worldMapBraille)->Args({640, 384})->Args({1280, 768})->Unit(benchmark::kMillisecond);

}  // namespace
