// The drawing of 2007 Aug 28 rendered and encoded for a terminal, for each
// picture format, at text areas of 80 x 24 cells of 8 x 16, 16 x 32 and
// 32 x 64 pixels; the counter "bytes" is what the terminal is sent.
#include <benchmark/benchmark.h>

#include <string>

#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "eclipse/drawing.h"
#include "graphics/output.h"
#include "graphics/picture.h"
#include "graphics/raster.h"

namespace {

using namespace umbrarium;

// The canon's line of the total eclipse of 2007 Aug 28, with the proposed
// Delta T of 66 seconds.
constexpr const char* kAugust2007 =
    " 2007  8 28  1  2.453  1.4759 128  11  -0.2754297 -0.4973226 -1727    99 -0.0980835  "
    "0.2542582  1664   -67 1.267886  3885  -269 0.740128  3836  -269 0.270184  1041  -73 "
    "336.90509 0.54257 -0.000235  -9.85846  0.26930  0.000537 0.991589  0.000382 -266";

const graphics::Picture& august2007() {
  static const graphics::Picture picture = [] {
    const canon::EclipseRecord record = canon::parseEclipseRecord(kAugust2007);
    return eclipse::eclipsePicture(record, eclipse::computeCircumstances(record, 66), 66);
  }();
  return picture;
}

// Arguments: the format (0 Kitty, 1 Sixel, 2 cells) and the text area's width
// in pixels (its height is 3/5 of it: 80 x 24 cells twice as high as wide).
void pictureOutput(benchmark::State& state) {
  graphics::PictureTarget target;
  target.format = static_cast<graphics::PictureFormat>(state.range(0));
  target.areaWidth = static_cast<int>(state.range(1));
  target.areaHeight = target.areaWidth * 3 / 5;
  target.windowColumns = graphics::kPictureColumns;
  target.windowRows = graphics::kPictureRows;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string output = graphics::pictureOutput(august2007(), target);
    bytes = output.size();
    benchmark::DoNotOptimize(output.data());
  }
  const graphics::PixelSize size = graphics::picturePixelSize(target);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["width"] = size.width;
  state.counters["height"] = size.height;
}
BENCHMARK(pictureOutput)
    ->ArgNames({"format", "area"})
    ->ArgsProduct({{0, 1}, {640, 1280, 2560, 20000}})
    ->Args({2, 640})
    ->Unit(benchmark::kMillisecond);

// The rendering alone, without the encoding.
void rasterise(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const graphics::Raster raster = graphics::rasterise(august2007(), width, width * 3 / 4);
    benchmark::DoNotOptimize(raster.pixels.data());
  }
}
BENCHMARK(rasterise)->ArgName("width")->Arg(512)->Arg(1024)->Arg(2048)->Unit(
    benchmark::kMillisecond);

}  // namespace
