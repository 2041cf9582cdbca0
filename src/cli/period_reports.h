// The reports of the eclipses of a period, computed on every processor core
// in batches and handed over in the canon's order, so that a period as long
// as the whole canon is neither held whole in memory nor computed on one
// core alone.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "sky/eclipse_report.h"

namespace umbrarium::cli {

struct PeriodQuery {
  double firstYear = 0, lastYear = 0;  // astronomical years
  bool umbralOnly = false;
  std::optional<sky::Observer> observer = std::nullopt;  // the reports seen from there
  bool oneThread = false;  // computed on the calling thread alone, one by one
  // For an observer: the reports this refuses, asked once their verdicts
  // are known, are left out before their moonrises and the Sun are worked
  // out. It runs on other threads.
  std::function<bool(const sky::EclipseReport&)> judgedWanted = nullptr;
};

// The threads a long answer is computed on: one a processor core, 1 to 8.
std::size_t workerCount();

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
