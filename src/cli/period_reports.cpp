#include "cli/period_reports.h"

#include <algorithm>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include "canon/delta_t.h"
#include "canon/period_scan.h"

namespace umbrarium::cli {

namespace {

// Records a batch: enough to be worth a thread, few enough to keep memory small.
constexpr std::size_t kBatchSize = 512;

std::size_t workerCount() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

struct Reported {
  sky::EclipseReport report;
  std::string text;
};

// The reports of a batch of records, and their texts.
std::vector<Reported> batchReports(const std::vector<canon::EclipseRecord>& records,
                                   const std::optional<sky::Observer>& observer,
                                   const ReportRenderer& render) {
  std::vector<Reported> reports(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const canon::EclipseRecord& record = records[i];
    reports[i].report = sky::eclipseReport(
        record, canon::deltaTSeconds(record.year, record.month), observer);
    if (render) reports[i].text = render(reports[i].report);
  }
  return reports;
}

}  // namespace

void forEachReportOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                           const std::function<bool(const canon::EclipseRecord&)>& wanted,
                           const ReportRenderer& render,
                           const std::function<bool(sky::EclipseReport&&, std::string&&)>& take) {
  // While this thread reads and parses the canon, the batches it has read
  // are computed on other threads, as many at once as there are cores; their
  // reports are handed over in the canon's order.
  std::deque<std::future<std::vector<Reported>>> computing;
  std::vector<canon::EclipseRecord> batch;
  batch.reserve(kBatchSize);
  bool going = true;
  const auto handOverFirst = [&] {
    for (Reported& reported : computing.front().get()) {
      if (going) going = take(std::move(reported.report), std::move(reported.text));
    }
    computing.pop_front();
  };
  const auto startBatch = [&] {
    computing.push_back(std::async(std::launch::async, batchReports, std::move(batch),
                                   std::cref(query.observer), std::cref(render)));
    batch = {};
    batch.reserve(kBatchSize);
    while (going && computing.size() > workerCount()) handOverFirst();
  };
  canon::scanPeriod(canonFile, query.firstYear, query.lastYear, query.umbralOnly,
                    [&](const canon::EclipseRecord& record) {
                      if (!going || !wanted(record)) return;
                      batch.push_back(record);
                      if (batch.size() == kBatchSize) startBatch();
                    });
  if (going && !batch.empty()) startBatch();
  while (going && !computing.empty()) handOverFirst();
}

}  // namespace umbrarium::cli
