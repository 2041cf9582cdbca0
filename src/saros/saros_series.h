// Option 4: the members of one Saros series, read from the canon file, on the
// screen and, when the user asks for it, in a list file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "canon/canon_file.h"
#include "canon/canon_range.h"
#include "numbers/number_text.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::saros {

inline constexpr int kFirstSeries = canon::kFirstSarosSeries;
inline constexpr int kLastSeries = canon::kLastSarosSeries;
inline constexpr int kStopAnswer = 999;

// One member of the series being listed, from the fields of its canon line.
struct SarosMember {
  double year = 0;  // astronomical numbering
  int month = 0;    // 1 to 12
  double day = 0;
  std::string magnitudeText;  // umbral text, or "(" + penumbral text + ")"
};

// The two-letter month ("Ja", "Fe", "Mr", ... "De"); two blanks for a month
// outside 1 to 12, which only a damaged canon line can give.
std::string sarosMonthText(int month);

// The Saros number of a canon line (columns 31-33).
double canonLineSaros(std::string_view line);

// The member that a canon line describes (its date, kind and magnitudes).
SarosMember sarosMemberOfLine(std::string_view line);

// Every member of the series in the canon file at `canonPath`, in the order
// of the file; the whole file is read. Throws canon::CanonFileMissing or
// canon::CanonFileError when the file cannot be read.
std::vector<SarosMember> findSarosMembers(
    int series, const std::filesystem::path& canonPath = canon::kCanonFileName);

// "Saros No. " + the number + four blanks + the note: the count of members,
// or that the series begins before -1999 or ends after 4000.
std::string sarosHeading(int series, int memberCount);

// The column at which the heading starts when centred on 80 columns.
int sarosHeadingColumn(std::string_view heading);

// One row of a list: a picture template and its values.
struct SarosRow {
  std::string_view pictureTemplate;
  numbers::TemplateValues values;
};

// The rows of the list: one member a row up to 11 members, otherwise four
// columns filled column by column (the last rows may hold three members).
std::vector<SarosRow> sarosListRows(const std::vector<SarosMember>& members);

// Option 4: the introduction, the list-file question, then series after
// series until the answer 999.
void listSarosSeries(console::Console& console,
                     const std::filesystem::path& canonPath = canon::kCanonFileName);

}  // namespace umbrarium::saros
