// The reports of the eclipses of a period, computed on every processor core
// in batches and handed over one by one in the canon's order, so that a
// period as long as the whole canon is neither held whole in memory nor
// computed on one core alone.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "sky/eclipse_report.h"

namespace umbrarium::cli {

struct PeriodQuery {
  double firstYear = 0, lastYear = 0;  // astronomical years
  bool umbralOnly = false;
  std::optional<sky::Observer> observer;  // the reports seen from there
  bool oneThread = false;  // computed on the calling thread alone, one by one
};

// Scans the open canon over the period (canon::scanPeriodLines) and hands
// `take` the report, with the model's Delta T, of each eclipse that `wanted`
// keeps, in the canon's order, with the text `render` made of it on the
// thread that computed it (empty without `render`). `wanted` and `render`
// run on other threads. `take` returns false to stop the scan.
using ReportRenderer = std::function<std::string(const sky::EclipseReport&)>;
void forEachReportOfPeriod(canon::CanonFile& canonFile, const PeriodQuery& query,
                           const std::function<bool(const canon::EclipseRecord&)>& wanted,
                           const ReportRenderer& render,
                           const std::function<bool(sky::EclipseReport&&, std::string&&)>& take);

}  // namespace umbrarium::cli
