#include "cli/uncertainty_text.h"

#include <algorithm>
#include <cmath>

#include "cli/number_format.h"

namespace umbrarium::cli {

namespace {

std::string fixed(double value, int decimals) {
  NumberBuffer buffer;
  return std::string(fixedText(value, decimals, buffer));
}

std::string spanText() {
  return "Delta T ± " + fixed(sky::kDeltaTSigmaSpan, 0) + "σ";
}

}  // namespace

std::string deltaTWithSigmaText(const sky::EclipseReport& report) {
  const int decimals = report.deltaTSigmaSeconds < 1 ? 1 : 0;
  return fixed(report.deltaTSeconds(), decimals) + " s ± " +
         fixed(report.deltaTSigmaSeconds, decimals) + " s";
}

long timesUncertaintyMinutes(const sky::EclipseReport& report) {
  return std::lround(sky::kDeltaTSigmaSpan * report.deltaTSigmaSeconds / 60);
}

std::string timesUncertaintyText(const sky::EclipseReport& report) {
  const long minutes = timesUncertaintyMinutes(report);
  if (minutes < 1) return {};
  return "times ± " + std::to_string(minutes) + " min (" + spanText() + ")";
}

std::string verdictsText(const sky::EclipseReport& report) {
  if (!report.verdictRange) {
    return report.verdict ? std::string(sky::verdictName(*report.verdict)) : std::string();
  }
  std::string text;
  for (const sky::EclipseVisibility verdict : report.verdictRange->verdicts) {
    if (!text.empty()) text += '|';
    text += sky::verdictName(verdict);
  }
  return text;
}

std::vector<std::string> verdictChangeTexts(const sky::EclipseReport& report) {
  std::vector<std::string> texts;
  if (!report.verdictRange) return texts;
  for (const sky::VerdictChange& change : report.verdictRange->changes) {
    const double minutes = std::max(1.0, std::ceil(std::fabs(change.deltaTOffsetSeconds) / 60));
    texts.push_back(std::string(sky::verdictName(change.verdict)) + " if Delta T is " +
                    fixed(minutes, 0) + " min " +
                    (change.deltaTOffsetSeconds > 0 ? "larger" : "smaller"));
  }
  return texts;
}

std::string verdictMark(const sky::EclipseReport& report) {
  if (!report.verdict) return {};
  std::string mark(sky::verdictName(*report.verdict));
  if (!report.verdictSure()) mark += '?';
  return mark;
}

}  // namespace umbrarium::cli
