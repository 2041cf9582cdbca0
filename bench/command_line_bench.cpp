// The subcommands over the whole canon, in the process: the bare reading and
// parsing of the canon file that every subcommand starts with, the check of
// the whole file that comes before it, then list as
// JSON, CSV and text, and visible from a place; the answer goes to a stream
// that keeps nothing, as to /dev/null.
#include <benchmark/benchmark.h>

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "canon/canon_check.h"
#include "canon/canon_file.h"
#include "canon/record.h"

namespace {

using namespace umbrarium;

const std::string kCanon = std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT";

// A stream buffer that counts the bytes it is given and keeps none.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override {
    bytes += static_cast<std::size_t>(count);
    return count;
  }
  int overflow(int c) override {
    ++bytes;
    return c;
  }
};

void readAndParseCanon(benchmark::State& state) {
  for (auto _ : state) {
    canon::CanonFile file;
    file.open(kCanon);
    std::size_t count = 0;
    while (!file.atEnd()) {
      const canon::EclipseRecord record = canon::parseEclipseRecord(file.readLine());
      benchmark::DoNotOptimize(record);
      ++count;
    }
    state.counters["eclipses"] = static_cast<double>(count);
  }
}
BENCHMARK(readAndParseCanon)->Unit(benchmark::kMillisecond);

// The check of the whole canon that the subcommands make before they
// answer: the file read and every line checked against the layout.
void checkCanon(benchmark::State& state) {
  for (auto _ : state) canon::checkCanonFile(kCanon);
}
BENCHMARK(checkCanon)->Unit(benchmark::kMillisecond);

// The check of the lines alone, the file already read.
void checkCanonLines(benchmark::State& state) {
  std::vector<std::string> lines;
  canon::CanonFile file;
  file.open(kCanon);
  while (!file.atEnd()) lines.push_back(file.readLine());
  for (auto _ : state) {
    canon::CanonChecker checker;
    long number = 0;
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(checker.check(line, ++number));
    }
  }
  state.counters["ns a line"] = benchmark::Counter(
      static_cast<double>(lines.size()), benchmark::Counter::kIsIterationInvariantRate |
                                             benchmark::Counter::kInvert);
}
BENCHMARK(checkCanonLines)->Unit(benchmark::kMillisecond);

void subcommand(benchmark::State& state, std::vector<std::string> arguments) {
  arguments.push_back("--canon");
  arguments.push_back(kCanon);
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream out(&buffer), err(&buffer);
    app::ProgramSettings settings;
    const app::CommandLineResult result =
        app::parseCommandLine(arguments, std::nullopt, settings, out, err);
    if (result.exitStatus != 0) state.SkipWithError("the subcommand failed");
    state.counters["bytes"] = static_cast<double>(buffer.bytes);
  }
}
BENCHMARK_CAPTURE(subcommand, listJson,
                  std::vector<std::string>{"list", "-1999", "4000", "--format", "json"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(subcommand, listCsv,
                  std::vector<std::string>{"list", "-1999", "4000", "--format", "csv"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(subcommand, listText, std::vector<std::string>{"list", "-1999", "4000"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(subcommand, visibleJson,
                  std::vector<std::string>{"visible", "-1999", "4000", "--place", "27", "--all",
                                           "--format", "json"})
    ->Unit(benchmark::kMillisecond);
// The eclipses seen from a city over the whole canon, on its own clock: the
// goal is at most three times readAndParseCanon.
BENCHMARK_CAPTURE(subcommand, visibleCityText,
                  std::vector<std::string>{"visible", "-1999", "4000", "--place", "Tokyo"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(subcommand, visibleCityCalendar,
                  std::vector<std::string>{"visible", "1", "4000", "--place", "Tokyo", "--format",
                                           "ics"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(subcommand, nextFromCity,
                  std::vector<std::string>{"next", "--place", "Nairobi", "--from", "2026-12-13"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(subcommand, showJson,
                  std::vector<std::string>{"show", "2007-08-28", "--format", "json"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
