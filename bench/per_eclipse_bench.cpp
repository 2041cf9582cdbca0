// The work of the period lists per eclipse of the canon: judging a line by
// its year and kind, parsing it, the maximum and the contacts, the list line
// of option 1, the five altitudes of option 2 and its list line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "sky/instants.h"
#include "canon/record.h"
#include "console/console.h"
#include "console/standard_terminal.h"
#include "lists/list_all_eclipses.h"
#include "sky/moon_position.h"
#include "visibility/places.h"
#include "visibility/visible_eclipses.h"

namespace {

using namespace umbrarium;

const std::vector<std::string>& canonLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> result;
    std::ifstream in(std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      result.push_back(line);
    }
    return result;
  }();
  return lines;
}

const std::vector<canon::EclipseRecord>& canonRecords() {
  static const std::vector<canon::EclipseRecord> records = [] {
    std::vector<canon::EclipseRecord> result;
    for (const std::string& line : canonLines()) result.push_back(canon::parseEclipseRecord(line));
    return result;
  }();
  return records;
}

// Runs `work` on one item per iteration, cycling through the items.
template <typename Item, typename Work>
void perItem(benchmark::State& state, const std::vector<Item>& items, Work work) {
  if (items.empty()) {
    state.SkipWithError("no canon file");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    work(items[i]);
    if (++i == items.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void judgeLine(benchmark::State& state) {
  perItem(state, canonLines(), [](const std::string& line) {
    benchmark::DoNotOptimize(canon::canonLineYear(line));
    benchmark::DoNotOptimize(canon::canonLineKind(line));
  });
}
BENCHMARK(judgeLine);

void parseLine(benchmark::State& state) {
  perItem(state, canonLines(), [](const std::string& line) {
    benchmark::DoNotOptimize(canon::parseEclipseRecord(line));
  });
}
BENCHMARK(parseLine);

void instantsOfAnEclipse(benchmark::State& state) {
  perItem(state, canonRecords(), [](const canon::EclipseRecord& record) {
    benchmark::DoNotOptimize(sky::eclipseInstants(record));
  });
}
BENCHMARK(instantsOfAnEclipse);

void optionOneLine(benchmark::State& state) {
  perItem(state, canonRecords(), [](const canon::EclipseRecord& record) {
    benchmark::DoNotOptimize(
        lists::allEclipsesLine(record, canon::deltaTSeconds(record.year, record.month)));
  });
}
BENCHMARK(optionOneLine);

// The Moon's altitude at five instants of the eclipse (as for a total one).
void fiveAltitudes(benchmark::State& state) {
  const visibility::Place place = visibility::builtInPlace(19);
  const sky::ObserverTerms terms = sky::observerTerms(place.latitude);
  perItem(state, canonRecords(), [&](const canon::EclipseRecord& record) {
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    bool visible = false;
    for (double t : {-1.8, -0.8, 0.0, 0.8, 1.8}) {
      benchmark::DoNotOptimize(visibility::moonAltitude(record, deltaT, t, place, terms, visible));
    }
  });
}
BENCHMARK(fiveAltitudes);

void optionTwoLine(benchmark::State& state) {
  const visibility::Place place = visibility::builtInPlace(19);
  perItem(state, canonRecords(), [&](const canon::EclipseRecord& record) {
    benchmark::DoNotOptimize(visibility::visibleEclipseLine(
        record, canon::deltaTSeconds(record.year, record.month), place));
  });
}
BENCHMARK(optionTwoLine);

// Everything option 1 does for one canon line, from its text to its list line.
void optionOneFromText(benchmark::State& state) {
  perItem(state, canonLines(), [](const std::string& line) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    benchmark::DoNotOptimize(
        lists::allEclipsesLine(record, canon::deltaTSeconds(record.year, record.month)));
  });
}
BENCHMARK(optionOneFromText);

}  // namespace

namespace {

// Runs `work` with the folder of the project's canon as the current directory.
template <typename Work>
void inCanonFolder(Work work) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data");
  work();
  std::filesystem::current_path(previous);
}

// The floor for a whole-canon list: read TENEBRA.TXT line by line through
// CanonFile and parse every line.
void readAndParseWholeCanon(benchmark::State& state) {
  inCanonFolder([&] {
    for (auto _ : state) {
      canon::CanonFile file;
      file.open();
      std::size_t count = 0;
      while (!file.atEnd()) {
        benchmark::DoNotOptimize(canon::parseEclipseRecord(file.readLine()));
        ++count;
      }
      state.counters["lines"] = static_cast<double>(count);
    }
  });
}
BENCHMARK(readAndParseWholeCanon)->Unit(benchmark::kMillisecond);

// Option 1 over the whole canon, all eclipses in UT, to a list file, with
// its answers piped in and the screen going to /dev/null; run in a temporary
// folder that links the project's canon.
void optionOneWholeCanon(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("umbrarium-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(
      std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data" / "TENEBRA.TXT", folder / "TENEBRA.TXT");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (auto _ : state) {
    std::string answers = "-1999\n4000\nU\nA\nY\nWHOLE\n\n";
    FILE* input = fmemopen(answers.data(), answers.size(), "r");
    FILE* output = std::fopen("/dev/null", "w");
    {
      console::Console console(console::makePipeTerminal(input, output));
      try {
        lists::listAllEclipses(console);
      } catch (const console::FatalFileError& error) {
        state.SkipWithError(error.what());
      }
    }
    std::fclose(input);
    std::fclose(output);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(optionOneWholeCanon)->Unit(benchmark::kMillisecond);

}  // namespace
