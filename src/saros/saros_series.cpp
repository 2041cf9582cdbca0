#include "saros/saros_series.h"

#include <cmath>
#include <string>
#include <utility>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "console/console.h"
#include "console/report_sink.h"

namespace umbrarium::saros {

namespace {

using console::Target;

// Month m is the pair of letters at positions 2m - 1 and 2m.
constexpr std::string_view kTwoLetterMonths = "JaFeMrApMyJnJlAuSeOcNoDe";

constexpr std::string_view kOneColumnTemplate = "                ##### & ##     &";
constexpr std::string_view kFourMembersTemplate =
    "##### & ##\xB3&\xBA##### & ##\xB3&\xBA##### & ##\xB3&\xBA##### & ##\xB3&";
constexpr std::string_view kThreeMembersTemplate =
    "##### & ##\xB3&\xBA##### & ##\xB3&\xBA##### & ##\xB3&\xBA";

// Up to this many members a series is listed in one column.
constexpr std::size_t kOneColumnLimit = 11;

// The series numbered below 20, and 24 and 25, began before the first year
// of the canon; those above 171 go on after its last year.
bool beginsBeforeCanon(int series) {
  return series < 20 || series == 24 || series == 25;
}
bool endsAfterCanon(int series) {
  return series > 171;
}

constexpr std::string_view kIntroduction[] = {
    "",
    "  The recurrence of lunar (and solar) eclipses is governed by the Saros",
    "  cycle of 223 lunations, or 18 years and about 11 days. Two eclipses one",
    "  Saros apart have a very similar geometry. A Saros series is born, lives",
    "  and dies out: it typically lasts 12 or 13 centuries and holds 70 or more",
    "  eclipses. The series are numbered in the standard Saros numbering, which",
    "  was published in 1955. In an even-numbered series all the lunar eclipses",
    "  take place near the ascending node of the Moon's orbit, and the Moon",
    "  passes a little further south with each succeeding member; in an",
    "  odd-numbered series they take place near the descending node, and the",
    "  Moon passes a little further north each time.",
    "",
    "  The dates are those of the eclipses in Dynamical Time, taken at the whole",
    "  hour nearest to the maximum, and they are written with two letters for",
    "  the months:  Ja=January, Mr=March, My=May, Jn = June, Jl = July, etc.; ",
    "",
    "  after the date comes the magnitude of the eclipse, which is given between",
    "  parentheses when the eclipse is penumbral.",
    "",
    "",
};

constexpr std::string_view kFileQuestion = "  Print results to file (Y/N) ";
constexpr std::string_view kFileNameQuestion = "  Name of file (without extension) = ";
constexpr std::string_view kSeriesQuestion =
    "      No. of the Saros series  (-20 to +217) (999 to Stop) = ";
constexpr std::string_view kTooSmall = "Not smaller than -20, please !";
constexpr std::string_view kTooLarge = "Not greater than 217, please !";

constexpr int kNormalColor = 7;
constexpr int kHeadingColor = 10;
constexpr int kMessageColor = 12;
constexpr int kQuestionColor = 13;

numbers::TemplateValues memberValues(const SarosMember& member) {
  return {member.year, sarosMonthText(member.month), member.day, member.magnitudeText};
}

void appendMemberValues(numbers::TemplateValues& values, const SarosMember& member) {
  for (numbers::TemplateValue& value : memberValues(member)) values.push_back(std::move(value));
}

// The series number, asked until it is 999 or lies in -20 to 217.
int askSeriesNumber(console::Console& console) {
  for (;;) {
    console.setColor(kQuestionColor);
    const int answer = console.askInteger(kSeriesQuestion);
    console.setColor(kNormalColor);
    if (answer == kStopAnswer) return answer;
    if (answer >= kFirstSeries && answer <= kLastSeries) return answer;
    console.endLine();
    console.setColor(kMessageColor);
    console.nextZone();
    console.writeLine(answer < kFirstSeries ? kTooSmall : kTooLarge);
    console.setColor(kNormalColor);
  }
}

// The heading on a cleared screen and, with a blank line after it, in the
// list file; then the list, first on the screen, then in the file.
void showSeries(console::ReportSink& sink, int series, const std::vector<SarosMember>& members) {
  console::Console& console = sink.console();
  const std::string heading = sarosHeading(series, static_cast<int>(members.size()));
  const int column = sarosHeadingColumn(heading);

  console.setColor(kHeadingColor);
  console.clearScreen();
  console.endLine();
  sink.tabTo(Target::Screen, column);
  sink.writeLine(Target::Screen, heading);
  console.setColor(kNormalColor);
  sink.tabTo(Target::File, column);
  sink.writeLine(Target::File, heading);
  sink.endLine(Target::File);

  const std::vector<SarosRow> rows = sarosListRows(members);
  for (const SarosRow& row : rows) sink.writeUsing(Target::Screen, row.pictureTemplate, row.values);
  for (const SarosRow& row : rows) sink.writeUsing(Target::File, row.pictureTemplate, row.values);
  if (members.size() <= kOneColumnLimit) sink.endLine(Target::Screen);
}

}  // namespace

std::string sarosMonthText(int month) {
  if (month < 1 || month > 12) return "  ";
  return std::string(kTwoLetterMonths.substr(static_cast<std::size_t>(2 * (month - 1)), 2));
}

double canonLineSaros(std::string_view line) {
  return canon::readCanonNumber(canon::canonField(line, 31, 3));
}

SarosMember sarosMemberOfLine(std::string_view line) {
  SarosMember member;
  member.year = canon::canonLineYear(line);
  // Rounded to the nearest month, a half to the even neighbour (the default
  // rounding mode); a two-column field cannot leave the range of int.
  member.month =
      static_cast<int>(std::nearbyint(canon::readCanonNumber(canon::canonField(line, 7, 2))));
  member.day = canon::readCanonNumber(canon::canonField(line, 10, 2));
  if (canon::isUmbral(canon::canonLineKind(line))) {
    member.magnitudeText = std::string(canon::canonField(line, 23, 7));
  } else {
    const std::string_view penumbral = canon::canonField(line, 17, 5);
    std::string text(1, '(');
    text.append(penumbral).push_back(')');
    member.magnitudeText = std::move(text);
  }
  return member;
}

std::vector<SarosMember> findSarosMembers(int series, const std::filesystem::path& canonPath) {
  std::vector<SarosMember> members;
  canon::CanonFile canonFile;
  canonFile.open(canonPath);
  while (!canonFile.atEnd()) {
    const std::string line = canonFile.readLine();
    if (canonLineSaros(line) != static_cast<double>(series)) continue;
    members.push_back(sarosMemberOfLine(line));
  }
  canonFile.close();
  return members;
}

std::string sarosHeading(int series, int memberCount) {
  std::string note = "(";
  note += std::to_string(memberCount);
  note += " eclipses)";
  if (endsAfterCanon(series)) note = "(the series ends after the year 4000)";
  if (beginsBeforeCanon(series)) note = "(The series begins before the year -1999)";
  return "Saros No. " + std::to_string(series) + "    " + note;
}

int sarosHeadingColumn(std::string_view heading) {
  return 40 - static_cast<int>(heading.size() / 2);
}

std::vector<SarosRow> sarosListRows(const std::vector<SarosMember>& members) {
  std::vector<SarosRow> rows;
  const std::size_t count = members.size();
  if (count <= kOneColumnLimit) {
    for (const SarosMember& member : members) {
      rows.push_back({kOneColumnTemplate, memberValues(member)});
    }
    return rows;
  }
  // q rows; the last r cells of the fourth column stay empty.
  const std::size_t q = (count + 3) / 4;
  const std::size_t r = 4 * q - count;
  for (std::size_t i = 0; i < q; ++i) {
    const bool fourMembers = i < q - r;
    SarosRow row{fourMembers ? kFourMembersTemplate : kThreeMembersTemplate, {}};
    const std::size_t columns = fourMembers ? 4 : 3;
    for (std::size_t c = 0; c < columns; ++c) appendMemberValues(row.values, members[i + c * q]);
    rows.push_back(std::move(row));
  }
  return rows;
}

void listSarosSeries(console::Console& console, const std::filesystem::path& canonPath) {
  console.clearScreen();
  console.setColor(kNormalColor);
  for (std::string_view line : kIntroduction) console.writeLine(line);

  console::ReportSink sink(console);
  if (console::upperCase(console.askText(kFileQuestion)) == "Y") {
    sink.openFile(console.askName(kFileNameQuestion) + ".TXT", canonPath);
  }

  // Every series asked so far is kept when the program ends at the question.
  console::keepListAtPromptEnd(sink, [&] {
    for (;;) {
      const int series = askSeriesNumber(console);
      if (series == kStopAnswer) break;
      showSeries(sink, series, findSarosMembers(series, canonPath));
    }
  });
  sink.closeFile();
}

}  // namespace umbrarium::saros
