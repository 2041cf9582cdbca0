#include "cli/calendar_file.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <date/date.h>
#include <utility>
#include <vector>

#include "cli/clockface.h"
#include "cli/errors.h"
#include "cli/time_text.h"
#include "cli/uncertainty_text.h"
#include "sky/rise_set.h"


namespace umbrarium::cli {

namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;
// 9999-12-31T23:59:59Z, in seconds since 1970.
constexpr long long kLastCalendarSecond = 253402300799;

// "20250907T162701Z": an instant of UTC as a DATE-TIME, in the Gregorian
// calendar as iCalendar reads every date (the program's own calendar is
// Julian before 1582, so the two differ for earlier dates).
std::string dateTimeText(date::sys_seconds instant) {
  const date::sys_days day = date::floor<date::days>(instant);
  const date::year_month_day ymd{day};
  const date::hh_mm_ss<std::chrono::seconds> time{instant - day};
  char text[96];
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02ld%02ld%02lldZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()));
  return text;
}

// An instant of the eclipse of `report` in UT as a DATE-TIME.
std::string calendarInstant(double julianDayUniversal, const EclipseReport& report) {
  const date::sys_seconds instant{std::chrono::seconds{
      std::llround((julianDayUniversal - kUnixEpochJulianDay) * 86400.0)}};
  if (date::year_month_day{date::floor<date::days>(instant)}.year() < date::year{1}) {
    throw QueryFailed("a calendar file holds dates from the year 1 on; the eclipse of " +
                      isoDate({report.year, report.month, report.day}) + " is earlier");
  }
  return dateTimeText(instant);
}

// "Total lunar eclipse", "Penumbral lunar eclipse": the kind's name as a title.
std::string kindTitle(int kind) {
  std::string title(sky::kindNames(kind).name);
  if (!title.empty()) title.front() = static_cast<char>(title.front() - 'a' + 'A');
  title += " lunar eclipse";
  return title;
}

// The kind and how much of it is seen, over Delta T's span: "(perhaps
// visible)" when some Delta T within it hides it all.
std::string summaryOf(const EclipseReport& report) {
  using sky::EclipseVisibility;
  std::string summary = kindTitle(report.kind);
  const std::vector<EclipseVisibility> verdicts =
      report.verdictRange ? report.verdictRange->verdicts
                          : std::vector<EclipseVisibility>{report.verdict.value_or(
                                EclipseVisibility::None)};
  if (verdicts.size() > 1) {
    if (verdicts.front() == EclipseVisibility::None) return summary + " (perhaps visible)";
    return summary + " (partly visible, perhaps all)";
  }
  if (verdicts.front() == EclipseVisibility::Whole) return summary + " (all visible)";
  if (verdicts.front() == EclipseVisibility::Partly) return summary + " (partly visible)";
  if (report.seen) return summary + " (only its penumbral phase visible)";
  return summary + " (not visible)";
}

// From the first to the last instant with some phase seen, or for an
// eclipse not seen at this Delta T the whole of it.
std::pair<sky::EclipseTime, sky::EclipseTime> eventSpan(const EclipseReport& report) {
  if (report.seen) return {report.seen->first, report.seen->last};
  return {report.instants.front().time, report.instants.back().time};
}

std::string degreesText(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string placeName(const ReportHeading& heading) {
  if (!heading.place) return "";
  const PlaceNote& place = *heading.place;
  std::string coordinates =
      degreesText(std::fabs(place.latitude), 4) + (place.latitude < 0 ? "°S " : "°N ") +
      degreesText(std::fabs(place.longitudeEast), 4) + (place.longitudeEast < 0 ? "°W" : "°E");
  if (place.name.empty()) return coordinates;
  std::string name = place.name;
  if (!place.division.empty() && place.division != place.name) name += ", " + place.division;
  if (!place.countryCode.empty()) name += ", " + place.countryCode;
  return name + " (" + coordinates + ")";
}

// "2025-09-08 03:11 JST" on the report's clock.
std::string localTimeText(const Clockface& face, const sky::EclipseTime& time) {
  return isoDate(civilInstantOfJulianDay(face.shown(time)).date) + " " + face.hoursMinutes(time) +
         " " + face.abbreviation(time);
}

std::string descriptionOf(const EclipseReport& report, const ReportHeading& heading) {
  const Clockface face{report, heading.clock, heading.timeScale};
  std::string text = kindTitle(report.kind) + " of " +
                     isoDate({report.year, report.month, report.day}) + ", Saros " +
                     std::to_string(report.saros) + ", magnitude " +
                     degreesText(report.magnitudeUmbral, 4) + " in the umbra and " +
                     degreesText(report.magnitudePenumbral, 4) + " in the penumbra.\n";
  if (heading.place) text += "Seen from " + placeName(heading) + ".\n";
  for (const sky::EclipseInstant& instant : report.instants) {
    // "U1, first contact with the umbra".
    const sky::InstantNaming& naming = sky::instantNaming(instant.name);
    text += std::string(naming.name) + ", " + std::string(naming.description) + ": " +
            localTimeText(face, instant.time);
    if (instant.moon) {
      if (instant.moon->altitude > 0) {
        text += ", the Moon " + std::to_string(std::lround(instant.moon->altitude)) +
                "° high in the " + std::string(sky::compassPointName(instant.moon->azimuth)) +
                " (azimuth " + std::to_string(std::lround(instant.moon->azimuth)) + "°)";
      } else {
        text += ", the Moon below the horizon";
      }
    }
    text += "\n";
  }
  for (const sky::HorizonCrossing& crossing : report.horizonCrossings) {
    text += std::string(crossing.rises ? "Moonrise" : "Moonset") + " at " +
            localTimeText(face, crossing.time) + ".\n";
  }
  if (report.sunAltitude) {
    text += "At the maximum the Sun is " +
            std::to_string(std::lround(std::fabs(*report.sunAltitude))) + "° " +
            (*report.sunAltitude >= 0 ? "above" : "below") + " the horizon";
    if (*report.sunAltitude > sky::kCivilTwilightSunAltitudeDegrees) {
      text += *report.sunAltitude > 0 ? ": in daylight" : ": in twilight";
    }
    text += ".\n";
  }
  if (!report.verdictSure()) {
    std::string changes;
    for (const std::string& change : verdictChangeTexts(report)) {
      changes += (changes.empty() ? "" : ", ") + change;
    }
    text += "Within Delta T's uncertainty (2σ) it may be seen otherwise: " + changes + ".\n";
  }
  if (timesUncertaintyMinutes(report) >= 1) {
    text += "The times are uncertain by ± " + std::to_string(timesUncertaintyMinutes(report)) +
            " minutes, twice the standard error of Delta T.\n";
  }
  if (report.year < 1583) {
    text += "The dates above are in the Julian calendar, the event's in the Gregorian.\n";
  }
  text.pop_back();  // no line end after the last line
  return text;
}

// The event's identity: the canon's date and the place, stable from one run
// to the next.
std::string uidOf(const EclipseReport& report, const ReportHeading& heading) {
  std::string uid = isoDate({report.year, report.month, report.day});
  if (heading.place) {
    uid += '_';
    uid += degreesText(heading.place->latitude, 4);
    uid += '_';
    uid += degreesText(heading.place->longitudeEast, 4);
  }
  return uid + "@umbrarium";
}

}  // namespace

std::string escapedText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == ';' || c == ',') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c != '\r') {
      escaped += c;
    }
  }
  return escaped;
}

std::string foldedContentLine(std::string_view line) {
  std::string folded;
  std::size_t limit = 75;  // octets on the first line; 74 after the blank
  while (line.size() > limit) {
    std::size_t cut = limit;
    // Never inside a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    folded.append(line.substr(0, cut));
    folded += "\r\n ";
    line.remove_prefix(cut);
    limit = 74;
  }
  folded.append(line);
  folded += "\r\n";
  return folded;
}

std::string calendarStamp(const char* sourceDateEpoch, std::time_t now) {
  long long seconds = now;
  if (sourceDateEpoch != nullptr && *sourceDateEpoch != '\0') {
    const char* end = sourceDateEpoch + std::strlen(sourceDateEpoch);
    const auto [stop, error] = std::from_chars(sourceDateEpoch, end, seconds);
    if (error != std::errc{} || stop != end || seconds < 0 || seconds > kLastCalendarSecond) {
      throw QueryFailed(std::string("SOURCE_DATE_EPOCH '") + sourceDateEpoch +
                        "' is not a time in whole seconds from 1970 to the end of the year 9999");
    }
  }
  return dateTimeText(date::sys_seconds{std::chrono::seconds{seconds}});
}

std::string formatCalendar(const std::vector<EclipseReport>& reports,
                           const ReportHeading& heading) {
  std::string text;
  const auto add = [&](std::string_view line) { text += foldedContentLine(line); };
  add("BEGIN:VCALENDAR");
  add("VERSION:2.0");
  add("PRODID:-//Umbrarium//Umbrarium lunar eclipses//EN");
  add("CALSCALE:GREGORIAN");
  add("METHOD:PUBLISH");
  // The eclipses of the list, each an event.
  for (const EclipseReport& report : reports) {
    if (report.instants.empty()) continue;
    const auto [first, last] = eventSpan(report);
    add("BEGIN:VEVENT");
    add("UID:" + uidOf(report, heading));
    add("DTSTAMP:" + heading.calendarStamp);
    // iCalendar's instants are UTC, whatever the scale of the text.
    add("DTSTART:" + calendarInstant(first.julianDay(sky::TimeScale::Universal), report));
    add("DTEND:" + calendarInstant(last.julianDay(sky::TimeScale::Universal), report));
    add("SUMMARY:" + escapedText(summaryOf(report)));
    if (heading.place) {
      add("LOCATION:" + escapedText(placeName(heading)));
      add("GEO:" + degreesText(heading.place->latitude, 4) + ";" +
          degreesText(heading.place->longitudeEast, 4));
    }
    add("DESCRIPTION:" + escapedText(descriptionOf(report, heading)));
    add("TRANSP:TRANSPARENT");
    add("END:VEVENT");
  }
  add("END:VCALENDAR");
  return text;
}

}  // namespace umbrarium::cli
