#include "cli/period_reports.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "canon/delta_t.h"
#include "canon/period_scan.h"

namespace umbrarium::cli {

namespace {

// Lines a batch: enough to be worth a thread, few enough to keep memory small.
constexpr std::size_t kBatchSize = 128;

// Hands `each` the report of every eclipse of `lines` (canon lines, each
// ended by a line feed) that `wanted` keeps.
template <typename EachReport>
void forEachReportOfLines(std::string_view lines, const RecordFilter& wanted,
                          const PeriodQuery& query, EachReport&& each) {
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const canon::EclipseRecord record = canon::parseEclipseRecord(lines.substr(0, end));
    lines.remove_prefix(std::min(end + 1, lines.size()));
    if (!wanted(record)) continue;
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    if (query.observer && query.judgedWanted) {
      std::optional<sky::EclipseReport> report =
          sky::eclipseReportKept(record, deltaT, *query.observer, query.judgedWanted);
      if (report) each(std::move(*report));
    } else {
      each(sky::eclipseReport(record, deltaT, query.observer));
    }
  }
}

// Scans the canon over the period and computes `compute` of its lines in
// batches, on the worker threads while this one reads on, and hands `take`
// the results in the canon's order until it returns false. With oneThread,
// a line at a time on this thread.
template <typename Result>
void inBatches(canon::CanonFile& canonFile, const PeriodQuery& query,
               const std::function<Result(std::string_view lines)>& compute,
               const std::function<bool(Result&&)>& take) {
  std::string batch;
  bool going = true;
  if (query.oneThread) {
    canon::scanPeriodLines(canonFile, query.firstYear, query.lastYear, query.umbralOnly,
                           [&](const std::string& line) {
                             batch.assign(line).push_back('\n');
                             return going = take(compute(batch));
                           });
    return;
  }
  std::optional<WorkerPool> own;
  WorkerPool& pool = query.pool != nullptr ? *query.pool : own.emplace(workerCount());
  const std::size_t workers = pool.size();
  std::deque<std::future<Result>> computing;
  // The batches read `compute` and the caller's filters. A pool of its own
  // drops those not begun, and waits for the others, when it ends; the
  // caller's pool outlives this call, so every batch begun on it is waited
  // for before this returns, an error's way too.
  struct WaitForBegun {
    std::deque<std::future<Result>>* computing;
    ~WaitForBegun() {
      if (computing == nullptr) return;
      for (std::future<Result>& batch : *computing) {
        if (batch.valid()) batch.wait();
      }
    }
  } waitForBegun{query.pool != nullptr ? &computing : nullptr};
  std::size_t batchLines = 0;
  const auto handOverFirst = [&] {
    going = take(computing.front().get());
    computing.pop_front();
  };
  const auto startBatch = [&] {
    computing.push_back(
        pool.run<Result>([lines = std::move(batch), &compute] { return compute(lines); }));
    batch = {};
    batchLines = 0;
    while (going && computing.size() > workers) handOverFirst();
  };
  canon::scanPeriodLines(canonFile, query.firstYear, query.lastYear, query.umbralOnly,
                         [&](const std::string& line) {
                           if (batch.empty()) batch.reserve(kBatchSize * (line.size() + 1));
                           batch.append(line).push_back('\n');
                           if (++batchLines == kBatchSize) startBatch();
                           return going;
                         });
  if (going && batchLines > 0) startBatch();
  while (going && !computing.empty()) handOverFirst();
}

// The text of a batch's reports, and how many there are.
struct BatchText {
  std::string text;
  std::size_t count = 0;
};

// The texts of batches of the period, as inBatches computes them, but with
// `take` run by the workers themselves: each worker reads the next batch of
// lines, renders it into a text (`render` appends to it), and hands `take`
// the texts that are next in the canon's order, its own and those others
// left done before it. No thread waits on another to hand it lines or to
// take its texts, so that the workers alone keep the processor cores busy;
// and the texts' room is used again from batch to batch. `take` runs on one
// worker at a time. A failure (reading, rendering or taking) ends the scan
// when its batch's turn comes, and is thrown here.
void textsInOrderOnWorkers(canon::CanonFile& canonFile, const PeriodQuery& query,
                           const std::function<void(std::string_view lines, BatchText& batch)>& render,
                           const std::function<void(const BatchText& batch)>& take) {
  if (query.oneThread) {
    inBatches<BatchText>(
        canonFile, query,
        [&](std::string_view lines) {
          BatchText batch;
          render(lines, batch);
          return batch;
        },
        [&](BatchText&& batch) {
          take(batch);
          return true;
        });
    return;
  }
  std::optional<WorkerPool> own;
  WorkerPool& pool = query.pool != nullptr ? *query.pool : own.emplace(workerCount());
  const std::size_t workers = pool.size();
  // A batch done: its text, or what went wrong in reading or rendering it.
  struct Done {
    BatchText batch;
    std::exception_ptr failure;
  };
  canon::PeriodLines periodLines(canonFile, query.firstYear, query.lastYear, query.umbralOnly);
  std::mutex reading;  // periodLines, readingEnded, nextBatch
  bool readingEnded = false;
  std::size_t nextBatch = 0;
  std::mutex handing;  // the rest
  std::condition_variable room;
  std::map<std::size_t, Done> waiting;  // batches done before their turn
  std::vector<std::string> spareTexts;  // the room of texts taken
  std::size_t nextTaken = 0;
  bool taking = false;
  std::exception_ptr failure;
  std::atomic<bool> stopped = false;
  // Batches a worker may have done ahead of the one whose turn it is.
  const std::size_t ahead = workers + 1;

  const auto workOn = [&] {
    std::string lines, line, text;
    for (;;) {
      Done done;
      std::size_t index = 0;
      {
        const std::lock_guard<std::mutex> lock(reading);
        if (readingEnded || stopped) return;
        lines.clear();
        std::size_t count = 0;
        try {
          while (count < kBatchSize && periodLines.next(line)) {
            lines.append(line).push_back('\n');
            ++count;
          }
        } catch (...) {
          done.failure = std::current_exception();
        }
        if (count < kBatchSize || done.failure) readingEnded = true;
        if (count == 0 && !done.failure) return;
        index = nextBatch++;
      }
      if (!done.failure) {
        done.batch.text = std::move(text);
        done.batch.text.clear();
        try {
          render(lines, done.batch);
        } catch (...) {
          done.failure = std::current_exception();
        }
      }
      std::unique_lock<std::mutex> lock(handing);
      room.wait(lock, [&] { return stopped || index < nextTaken + ahead; });
      if (stopped) return;
      waiting.emplace(index, std::move(done));
      text.clear();
      if (!spareTexts.empty()) {
        text = std::move(spareTexts.back());
        spareTexts.pop_back();
      }
      if (taking) continue;  // the worker taking now takes it in its turn
      taking = true;
      for (auto next = waiting.find(nextTaken); next != waiting.end() && !stopped;
           next = waiting.find(nextTaken)) {
        Done turn = std::move(next->second);
        waiting.erase(next);
        lock.unlock();
        std::exception_ptr failed = turn.failure;
        if (!failed) {
          try {
            take(turn.batch);
          } catch (...) {
            failed = std::current_exception();
          }
        }
        lock.lock();
        spareTexts.push_back(std::move(turn.batch.text));
        ++nextTaken;
        if (failed) {
          failure = failed;
          stopped = true;
        }
        room.notify_all();
      }
      taking = false;
    }
  };
  // Whatever else fails (memory) ends the scan too, and no worker waits on.
  const auto stop = [&] {
    const std::lock_guard<std::mutex> lock(handing);
    if (!failure) failure = std::current_exception();
    stopped = true;
    room.notify_all();
  };
  const auto work = [&] {
    try {
      workOn();
    } catch (...) {
      stop();
    }
  };
  // The workers read this call's variables: every one begun is waited for
  // before it returns, an error's way too.
  std::vector<std::future<void>> running;
  running.reserve(workers);
  try {
    for (std::size_t i = 0; i < workers; ++i) running.push_back(pool.run<void>(work));
  } catch (...) {
    stop();
  }
  for (std::future<void>& worker : running) worker.wait();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

std::size_t workerCount() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

WorkerPool::WorkerPool(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::add(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
      // At the end, jobs not yet begun are left: nobody waits for them.
      if (ending_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void forEachReportOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                           const RecordFilter& wanted,
                           const std::function<bool(sky::EclipseReport&&)>& take) {
  inBatches<std::vector<sky::EclipseReport>>(
      canonFile, query,
      [&](std::string_view lines) {
        std::vector<sky::EclipseReport> reports;
        forEachReportOfLines(lines, wanted, query,
                             [&](sky::EclipseReport&& report) { reports.push_back(std::move(report)); });
        return reports;
      },
      [&](std::vector<sky::EclipseReport>&& reports) {
        for (sky::EclipseReport& report : reports) {
          if (!take(std::move(report))) return false;
        }
        return true;
      });
}

void forEachTextOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                         const RecordFilter& wanted, const ReportRenderer& render,
                         const std::function<void(std::string_view text, std::size_t count)>& take) {
  textsInOrderOnWorkers(
      canonFile, query,
      [&](std::string_view lines, BatchText& batch) {
        // Room for the texts of the lines' reports, which are seldom longer
        // than four times the lines.
        batch.text.reserve(4 * lines.size());
        forEachReportOfLines(lines, wanted, query, [&](sky::EclipseReport&& report) {
          batch.count += render(report, batch.text);
        });
      },
      [&](const BatchText& batch) { take(batch.text, batch.count); });
}

}  // namespace umbrarium::cli
