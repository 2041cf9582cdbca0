// The three formats of the subcommands' answers: an aligned text table for
// people, CSV (RFC 4180) and JSON, each from the same eclipse reports.
#pragma once

#include <string>
#include <vector>

#include "cli/eclipse_report.h"

namespace umbrarium::cli {

enum class Format { Text, Csv, Json };

// What a subcommand reports, which decides the fields.
enum class ReportKind {
  List,     // list and saros: the canon's figures and the instants
  Visible,  // adds each instant's altitude and azimuth, the verdict and the rise or set
  Show,     // one eclipse, adds the radii; JSON gives an object, not an array
};

struct ReportHeading {
  std::string title;  // the text format's first line; empty for none
};

std::string formatReports(const std::vector<EclipseReport>& reports, ReportKind kind, Format format,
                          const ReportHeading& heading);

// The pieces of the formats, for the writers of other subcommands:
// a CSV record of fields, quoted where they need it, ended by CR LF;
std::string csvRecord(const std::vector<std::string>& fields);
// a number with `decimals` decimals (0 to 6), for text and CSV;
std::string decimalText(double value, int decimals);
// a number rounded to `decimals` decimals, for JSON.
double roundedTo(double value, int decimals);

}  // namespace umbrarium::cli
