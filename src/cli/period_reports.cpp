#include "cli/period_reports.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include "canon/delta_t.h"
#include "canon/period_scan.h"

namespace umbrarium::cli {

namespace {

// Records a batch: enough to share out, few enough to keep memory small.
constexpr std::size_t kBatchSize = 512;

std::size_t workerCount() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// The reports of records[first, last) into reports[first, last).
void computeReports(const std::vector<canon::EclipseRecord>& records,
                    std::vector<sky::EclipseReport>& reports, std::size_t first, std::size_t last,
                    const std::optional<sky::Observer>& observer) {
  for (std::size_t i = first; i < last; ++i) {
    const canon::EclipseRecord& record = records[i];
    reports[i] = sky::eclipseReport(record, canon::deltaTSeconds(record.year, record.month),
                                    observer);
  }
}

// The reports of a batch, its records shared out among the workers.
std::vector<sky::EclipseReport> batchReports(const std::vector<canon::EclipseRecord>& records,
                                             const std::optional<sky::Observer>& observer) {
  std::vector<sky::EclipseReport> reports(records.size());
  const std::size_t workers = std::min(workerCount(), std::max<std::size_t>(records.size() / 64, 1));
  const std::size_t share = (records.size() + workers - 1) / workers;
  std::vector<std::future<void>> others;
  for (std::size_t worker = 1; worker < workers; ++worker) {
    const std::size_t first = std::min(records.size(), worker * share);
    const std::size_t last = std::min(records.size(), first + share);
    others.push_back(std::async(std::launch::async, computeReports, std::cref(records),
                                std::ref(reports), first, last, std::cref(observer)));
  }
  computeReports(records, reports, 0, std::min(records.size(), share), observer);
  for (std::future<void>& other : others) other.get();
  return reports;
}

}  // namespace

void forEachReportOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                           const std::function<bool(const canon::EclipseRecord&)>& wanted,
                           const std::function<bool(sky::EclipseReport&&)>& take) {
  std::vector<canon::EclipseRecord> batch;
  batch.reserve(kBatchSize);
  bool going = true;
  const auto handOver = [&] {
    for (sky::EclipseReport& report : batchReports(batch, query.observer)) {
      if (going) going = take(std::move(report));
    }
    batch.clear();
  };
  canon::scanPeriod(canonFile, query.firstYear, query.lastYear, query.umbralOnly,
                    [&](const canon::EclipseRecord& record) {
                      if (!going || !wanted(record)) return;
                      batch.push_back(record);
                      if (batch.size() == kBatchSize) handOver();
                    });
  if (going && !batch.empty()) handOver();
}

}  // namespace umbrarium::cli
