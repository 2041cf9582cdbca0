// iCalendar (RFC 5545) files of the eclipses seen from a place: one event an
// eclipse, from the first to the last instant at which some phase of it is
// seen, with the local contact times, altitudes and directions.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "cli/writers.h"

namespace umbrarium::cli {

// The calendar of the reports that have a span seen from the place (those
// without one are left out). Lines end in CR LF, folded at 75 octets.
// Throws QueryFailed when an event would fall before the year 1 of the
// Gregorian calendar, which iCalendar cannot hold.
std::string formatCalendar(const std::vector<EclipseReport>& reports, const ReportHeading& heading);

// iCalendar's DTSTAMP, "20261213T074512Z": the instant `now`, or the one
// that SOURCE_DATE_EPOCH gives (`sourceDateEpoch`: none when the variable
// is unset, and an empty one counts as unset) in seconds since 1970, for
// files that come out the same from one run to the next. Throws QueryFailed
// for a value that is not a whole number of seconds from 0 to the end of
// the year 9999, the last that a DATE-TIME holds.
std::string calendarStamp(const char* sourceDateEpoch, std::time_t now);

// A content line folded at 75 octets (never inside a UTF-8 sequence), each
// continuation starting with one blank, lines ending in CR LF.
std::string foldedContentLine(std::string_view line);

// A TEXT value: backslashes, semicolons and commas escaped, line ends as \n.
std::string escapedText(std::string_view text);

}  // namespace umbrarium::cli
