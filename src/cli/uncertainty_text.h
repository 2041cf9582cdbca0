// How the writers word Delta T's uncertainty: Delta T with its standard
// error, the uncertainty of the times in UT, the verdicts within Delta T's
// span and what moving Delta T within it changes.
#pragma once

#include <string>
#include <vector>

#include "sky/eclipse_report.h"

namespace umbrarium::cli {

// "20529 s ± 516 s", "75.0 s ± 0.1 s": Delta T and its standard error, to
// the second when the error is a second or more, else to a tenth.
std::string deltaTWithSigmaText(const sky::EclipseReport& report);

// The uncertainty of the report's times in UT, Delta T's span
// (sky::kDeltaTSigmaSpan standard errors) in whole minutes; 0 when it is
// under half a minute, below the minute the tables show.
long timesUncertaintyMinutes(const sky::EclipseReport& report);

// "times ± 13 min (Delta T ± 2σ)"; empty when timesUncertaintyMinutes is 0.
std::string timesUncertaintyText(const sky::EclipseReport& report);

// "none|part": the verdicts within Delta T's span, as CSV holds them; the
// verdict alone when no span was judged.
std::string verdictsText(const sky::EclipseReport& report);

// "part if Delta T is 5 min smaller": one for each change of the verdict
// within Delta T's span, nearest first on each side, the minutes rounded up
// so that the verdict holds at the Delta T named.
std::vector<std::string> verdictChangeTexts(const sky::EclipseReport& report);

// "part?": the verdict, with a question mark when Delta T's span holds
// another.
std::string verdictMark(const sky::EclipseReport& report);

}  // namespace umbrarium::cli
