// The gazetteer in the process: decoding the compiled-in file (which
// `places` does once a run), finding a name, a name narrowed by a division,
// a name that begins a city's name, and the nearest spellings of an
// unknown name. The goal for `umbrarium places QUERY` as a whole process,
// loading included, is at most 20 ms of wall time (hyperfine; see README).
#include <benchmark/benchmark.h>

#include <string>

#include "places/gazetteer.h"

namespace {

using namespace umbrarium;

void decodeGazetteerFile(benchmark::State& state) {
  for (auto _ : state) {
    const places::Gazetteer gazetteer = places::decodeGazetteer(places::builtInGazetteerBytes());
    benchmark::DoNotOptimize(gazetteer.cities.data());
    state.counters["cities"] = static_cast<double>(gazetteer.cities.size());
  }
}
BENCHMARK(decodeGazetteerFile)->Unit(benchmark::kMillisecond);

void findCities(benchmark::State& state, std::string query) {
  (void)places::builtInGazetteer();
  for (auto _ : state) {
    const std::vector<places::City> cities = places::findCities(query);
    if (cities.empty()) state.SkipWithError("nothing found");
    benchmark::DoNotOptimize(cities.data());
  }
}
BENCHMARK_CAPTURE(findCities, paris, std::string("Paris"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findCities, portlandMaine, std::string("Portland, Maine"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findCities, newYork, std::string("New York"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findCities, saoPauloAccented, std::string("São Paulo"))
    ->Unit(benchmark::kMillisecond);

void nearestSpellings(benchmark::State& state, std::string query) {
  (void)places::builtInGazetteer();
  for (auto _ : state) {
    const std::vector<std::string> spellings = places::nearestSpellings(query, 3);
    benchmark::DoNotOptimize(spellings.data());
  }
}
BENCHMARK_CAPTURE(nearestSpellings, pariss, std::string("Pariss"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nearestSpellings, xyzzy, std::string("Xyzzy"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nearestSpellings, portlandMane, std::string("Portland, Mane"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
