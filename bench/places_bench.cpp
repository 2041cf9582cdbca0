// The gazetteer in the process: opening the compiled-in file (which
// `places` does once a run) and decoding it whole with every check (which
// its test does), finding a name, a name narrowed by a division, a name
// that begins a city's name, and the nearest spellings of an unknown name.
// The goal for `umbrarium places QUERY` as a whole process, loading
// included, is at most 20 ms of wall time (hyperfine; see README).
#include <benchmark/benchmark.h>

#include <string>

#include "places/gazetteer.h"

namespace {

using namespace umbrarium;

void decodeGazetteerFile(benchmark::State& state) {
  for (auto _ : state) {
    const places::Gazetteer gazetteer = places::decodeGazetteer(places::builtInGazetteerBytes());
    benchmark::DoNotOptimize(gazetteer.records.data());
    state.counters["places"] = static_cast<double>(gazetteer.placeCount);
  }
}
BENCHMARK(decodeGazetteerFile)->Unit(benchmark::kMillisecond);

void choosePlace(benchmark::State& state, std::string query) {
  (void)places::builtInGazetteer();
  for (auto _ : state) {
    const auto choice = places::choosePlace(query, 3);
    if (!choice) state.SkipWithError("nothing found");
    benchmark::DoNotOptimize(choice->others.data());
  }
}
BENCHMARK_CAPTURE(choosePlace, springfield, std::string("Springfield"))
    ->Unit(benchmark::kMillisecond);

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
