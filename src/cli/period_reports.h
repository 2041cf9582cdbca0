// The reports of the eclipses of a period, computed on every processor core
// in batches and handed over in the canon's order, so that a period as long
// as the whole canon is neither held whole in memory nor computed on one
// core alone.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "sky/eclipse_report.h"

namespace umbrarium::cli {

// The threads a long answer is computed on: one a processor core, 1 to 8.
std::size_t workerCount();

// Threads that run the jobs given them, in the order given, until the pool
// ends; jobs not yet begun then are left.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t count);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();

  std::size_t size() const { return threads_.size(); }

  // The job's result, when it has run.
  template <typename Result>
  std::future<Result> run(std::function<Result()> job) {
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    add([task] { (*task)(); });
    return result;
  }

 private:
  void add(std::function<void()> job);
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

struct PeriodQuery {
  double firstYear = 0, lastYear = 0;  // astronomical years
  bool umbralOnly = false;
  std::optional<sky::Observer> observer = std::nullopt;  // the reports seen from there
  bool oneThread = false;  // computed on the calling thread alone, one by one
  // The threads the batches are computed on: when none, a pool of its own.
  WorkerPool* pool = nullptr;
  // For an observer: the reports this refuses, asked once their verdicts
  // are known, are left out before their moonrises and the Sun are worked
  // out. It runs on other threads.
  std::function<bool(const sky::EclipseReport&)> judgedWanted = nullptr;
};

using RecordFilter = std::function<bool(const canon::EclipseRecord&)>;

// Scans the open canon over the period (canon::scanPeriodLines) and hands
// `take` the report, with the model's Delta T, of each eclipse that `wanted`
// keeps, in the canon's order. `wanted` runs on other threads. `take`
// returns false to stop the scan.
void forEachReportOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                           const RecordFilter& wanted,
                           const std::function<bool(sky::EclipseReport&&)>& take);

// The same for reports that are wanted only as text: `render` appends the
// text of a report to a batch's text and says whether it kept the report,
// on the thread that computed it; `take` gets each batch's text, in the
// canon's order, with the number of reports in it.
using ReportRenderer = std::function<bool(const sky::EclipseReport&, std::string& text)>;
void forEachTextOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                         const RecordFilter& wanted, const ReportRenderer& render,
                         const std::function<void(std::string_view text, std::size_t count)>& take);

}  // namespace umbrarium::cli
