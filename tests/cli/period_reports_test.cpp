// The texts of a period computed on worker threads: in the canon's order,
// taken one batch at a time, and a failure thrown in its batch's turn.
#include "cli/period_reports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/cli_test_support.h"

namespace umbrarium::cli {
namespace {

// "-1999-6-26\n": what the renders below write of an eclipse.
std::string dateLine(int year, int month, int day) {
  return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "\n";
}

// The date lines of the committed canon's first `count` eclipses.
std::string expectedDates(std::size_t count) {
  std::string text;
  const auto& records = clitest::committedCanon().records;
  for (std::size_t i = 0; i < count && i < records.size(); ++i) {
    text += dateLine(static_cast<int>(records[i].year), records[i].month,
                     static_cast<int>(records[i].day));
  }
  return text;
}

// A render that writes the date, after more work for some eclipses than
// for others, so that batches end out of their order.
bool slowDateRender(const sky::EclipseReport& report, std::string& text) {
  if (report.saros % 3 == 0) {
    volatile double sum = 0;
    for (int i = 0; i < 20000; ++i) sum = sum + std::sqrt(static_cast<double>(i + report.day));
  }
  text += dateLine(report.year, report.month, report.day);
  return true;
}

// What the scan handed over, and whether two takes ever ran at once.
struct Taken {
  std::string text;
  std::size_t count = 0;
  std::size_t calls = 0;
  std::atomic<bool> inside = false;
  bool overlapped = false;

  void take(std::string_view batch, std::size_t reports) {
    if (inside.exchange(true)) overlapped = true;
    text += batch;
    count += reports;
    ++calls;
    inside = false;
  }
};

PeriodQuery wholeCanon(WorkerPool* pool) {
  return {.firstYear = -1999, .lastYear = 4000, .pool = pool};
}

TEST(PeriodTexts, ComeInTheCanonsOrderOneBatchAtATimeOnAnyNumberOfThreads) {
  const std::size_t eclipses = clitest::committedCanon().records.size();
  const std::string expected = expectedDates(eclipses);
  for (const std::size_t threads : {0, 1, 2, 5}) {
    SCOPED_TRACE(threads);
    std::optional<WorkerPool> pool;
    if (threads > 0) pool.emplace(threads);
    canon::CanonFile file;
    file.open(testing::projectCanonPath());
    Taken taken;
    forEachTextOfPeriod(
        file, wholeCanon(pool ? &*pool : nullptr), [](const canon::EclipseRecord&) { return true; },
        slowDateRender, [&](std::string_view text, std::size_t count) { taken.take(text, count); });
    EXPECT_EQ(taken.text, expected);
    EXPECT_EQ(taken.count, eclipses);
    EXPECT_FALSE(taken.overlapped);
    EXPECT_GT(taken.calls, 1u);
  }
}

TEST(PeriodTexts, KeepOnlyTheWantedAndRenderedReportsOfThePeriod) {
  canon::CanonFile file;
  file.open(testing::projectCanonPath());
  Taken taken;
  PeriodQuery query = wholeCanon(nullptr);
  query.firstYear = 1900;
  query.lastYear = 2100;
  query.umbralOnly = true;
  forEachTextOfPeriod(
      file, query, [](const canon::EclipseRecord& record) { return record.kind == 1; },
      [](const sky::EclipseReport& report, std::string& text) {
        if (report.month > 6) return false;
        text += dateLine(report.year, report.month, report.day);
        return true;
      },
      [&](std::string_view text, std::size_t count) { taken.take(text, count); });
  std::string expected;
  std::size_t count = 0;
  for (const canon::EclipseRecord& record : clitest::committedCanon().records) {
    if (record.year >= 1900 && record.year <= 2100 && record.kind == 1 && record.month <= 6) {
      expected += dateLine(static_cast<int>(record.year), record.month, static_cast<int>(record.day));
      ++count;
    }
  }
  EXPECT_EQ(taken.text, expected);
  EXPECT_EQ(taken.count, count);
}

TEST(PeriodTexts, AFailureEndsTheScanInItsBatchsTurnAfterEveryBatchBeforeIt) {
  const auto& records = clitest::committedCanon().records;
  // The eclipse whose render fails: the 1001st, in the 8th batch of 128.
  const canon::EclipseRecord& failing = records.at(1000);
  WorkerPool pool(2);
  canon::CanonFile file;
  file.open(testing::projectCanonPath());
  Taken taken;
  try {
    forEachTextOfPeriod(
        file, wholeCanon(&pool), [](const canon::EclipseRecord&) { return true; },
        [&](const sky::EclipseReport& report, std::string& text) {
          if (report.year == failing.year && report.month == failing.month &&
              report.day == failing.day) {
            throw std::runtime_error("render failed");
          }
          return slowDateRender(report, text);
        },
        [&](std::string_view text, std::size_t count) { taken.take(text, count); });
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "render failed");
  }
  EXPECT_EQ(taken.text, expectedDates(7 * 128));

  // A take that fails: none is taken after it.
  file.open(testing::projectCanonPath());
  std::size_t calls = 0;
  EXPECT_THROW(forEachTextOfPeriod(
                   file, wholeCanon(&pool), [](const canon::EclipseRecord&) { return true; },
                   slowDateRender,
                   [&](std::string_view, std::size_t) {
                     if (++calls == 3) throw std::runtime_error("take failed");
                   }),
               std::runtime_error);
  EXPECT_EQ(calls, 3u);
}

}  // namespace
}  // namespace umbrarium::cli
