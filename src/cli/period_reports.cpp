#include "cli/period_reports.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "canon/delta_t.h"
#include "canon/period_scan.h"

namespace umbrarium::cli {

namespace {

// Records a batch: enough to be worth a thread, few enough to keep memory small.
constexpr std::size_t kBatchSize = 128;

std::size_t workerCount() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

struct Reported {
  sky::EclipseReport report;
  std::string text;
};

// The reports of the eclipses that `wanted` keeps of a batch of canon
// lines, and their texts.
std::vector<Reported> batchReports(const std::vector<std::string>& lines,
                                   const std::function<bool(const canon::EclipseRecord&)>& wanted,
                                   const std::optional<sky::Observer>& observer,
                                   const ReportRenderer& render) {
  std::vector<Reported> reports;
  reports.reserve(lines.size());
  for (const std::string& line : lines) {
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    if (!wanted(record)) continue;
    Reported& reported = reports.emplace_back();
    reported.report = sky::eclipseReport(record, canon::deltaTSeconds(record.year, record.month),
                                         observer);
    if (render) reported.text = render(reported.report);
  }
  return reports;
}

// Threads that run the jobs given them, in the order given, until the pool
// ends.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // The job's result, when it has run.
  template <typename Result>
  std::future<Result> run(std::function<Result()> job) {
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      jobs_.emplace_back([task] { (*task)(); });
    }
    ready_.notify_one();
    return result;
  }

 private:
  void work() {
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

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

void forEachReportOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                           const std::function<bool(const canon::EclipseRecord&)>& wanted,
                           const ReportRenderer& render,
                           const std::function<bool(sky::EclipseReport&&, std::string&&)>& take) {
  if (query.oneThread) {
    bool going = true;
    canon::scanPeriodLines(canonFile, query.firstYear, query.lastYear, query.umbralOnly,
                           [&](std::string&& line) {
                             for (Reported& reported :
                                  batchReports({std::move(line)}, wanted, query.observer, render)) {
                               going = take(std::move(reported.report), std::move(reported.text));
                             }
                             return going;
                           });
    return;
  }
  // While this thread reads the canon, the batches of lines it has read are
  // parsed and computed on other threads, as many at once as there are
  // cores; their reports are handed over in the canon's order.
  WorkerPool workers(workerCount());
  std::deque<std::future<std::vector<Reported>>> computing;
  std::vector<std::string> batch;
  batch.reserve(kBatchSize);
  bool going = true;
  const auto handOverFirst = [&] {
    for (Reported& reported : computing.front().get()) {
      if (going) going = take(std::move(reported.report), std::move(reported.text));
    }
    computing.pop_front();
  };
  const auto startBatch = [&] {
    computing.push_back(workers.run<std::vector<Reported>>(
        [lines = std::move(batch), &wanted, &query, &render] {
          return batchReports(lines, wanted, query.observer, render);
        }));
    batch = {};
    batch.reserve(kBatchSize);
    while (going && computing.size() > workerCount()) handOverFirst();
  };
  canon::scanPeriodLines(canonFile, query.firstYear, query.lastYear, query.umbralOnly,
                         [&](std::string&& line) {
                           batch.push_back(std::move(line));
                           if (batch.size() == kBatchSize) startBatch();
                           return going;
                         });
  if (going && !batch.empty()) startBatch();
  while (going && !computing.empty()) handOverFirst();
}

}  // namespace umbrarium::cli
