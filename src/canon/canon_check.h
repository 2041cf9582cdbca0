// The check of a canon file against its line layout (line_layout.h), made
// whole before any of the file is used: a file cut short, garbled or of
// another kind is refused, naming the line and the field, rather than read
// as eclipses with zeros and wrong dates.
//
// A line is checked column by column: each field right-aligned in its
// columns, a number of the field's form (digits, a minus sign where the
// field may be negative, a plain field's decimals), blanks between the
// fields and nothing past column 249. Then the values: the ranges of the
// header (year, month, day of a date that exists, kind, Saros number,
// hour), the kind against the magnitudes, the radii of the shadow and the
// Moon, the Moon's place; and from one line to the next, the order of the
// reference instants.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "canon/canon_file.h"
#include "canon/line_layout.h"

namespace umbrarium::canon {

// What is wrong, and where.
struct CanonFault {
  long lineNumber = 0;               // from 1, blank lines counted; 0 for the file as a whole
  const LineField* field = nullptr;  // the field; none for a column outside the fields
  int column = 0;                    // the column outside the fields
  std::string problem;               // "holds 99, outside 1 to 12"
};

// Where: "line 3985, field umbra0 (columns 129-136)", "line 7, column 6"
// ("field month (columns 7-8)" for a line on its own); empty for the file
// as a whole.
std::string faultPlace(const CanonFault& fault);
// Where and what: "line 3985, field umbra0 (columns 129-136): cut short,
// the line ends at column 130 of 249".
std::string faultText(const CanonFault& fault);

// The first fault of one line on its own (its order aside; lineNumber 0);
// none when the line fits the layout.
std::optional<CanonFault> lineFault(std::string_view line);

// The lines of a canon, one after the other, in the file's order.
class CanonChecker {
 public:
  // The fault of the next line, its order after the line before included;
  // none when it fits.
  std::optional<CanonFault> check(std::string_view line, long lineNumber);
  // At the end of the file: a file without a line is no canon.
  std::optional<CanonFault> finish() const;
  long eclipseCount() const { return count_; }
  // The year, month, day and hour of the last line that fitted.
  std::array<long long, 4> lastDate() const {
    return {previousDate_[0], previousDate_[1], previousDate_[2], previousDate_[3]};
  }
  double firstYear() const { return firstYear_; }
  double lastYear() const { return lastYear_; }

 private:
  long count_ = 0;
  double firstYear_ = 0, lastYear_ = 0;
  // The line before: its year, month, day and hour, its number.
  long long previousDate_[4] = {};
  long previousLine_ = 0;
};

// A canon file that does not fit the layout. what() is the line shown on
// the screen, where the fault is: "Not a canon file: TENEBRA.TXT, line
// 3985, field umbra0"; detail(), for standard error, names the file with
// its folder and says what the fault is.
class CanonFileInvalid : public CanonFileError {
 public:
  CanonFileInvalid(std::filesystem::path path, CanonFault fault);
  const CanonFault& fault() const { return fault_; }

 private:
  CanonFault fault_;
};

// The canon built with the program (data/TENEBRA.TXT), byte for byte: its
// size and its XXH3 64-bit digest. The tests check every one of its lines
// and these two against the file (tests/canon/shipped_canon_test.cpp).
inline constexpr std::uint64_t kShippedCanonBytes = 3629209;
inline constexpr std::uint64_t kShippedCanonDigest = 0x2b968e2e1a0e2f26;

// True when `path` is a regular file with exactly the bytes of the canon
// built with the program (its size first, then its digest, read to its
// end); false for any other file, and for one that cannot be read, which
// the check of its lines then names.
bool isShippedCanon(const std::filesystem::path& path);

// Checks the canon file at `path`: the canon built with the program fits
// (isShippedCanon); any other file is read to its end and every line is
// checked. Throws CanonFileInvalid at the first fault, and what CanonFile
// throws when the file cannot be read.
void checkCanonFile(const std::filesystem::path& path);

// The check of one part of a canon file, the lines that begin within its
// bytes [begin, end), on their own: whether they all fit, and the dates
// (year, month, day, hour) of the first and the last, to join it to the
// parts around it. Parts of a file can be checked side by side.
struct CanonPartCheck {
  bool fits = true;
  long eclipses = 0;
  std::array<long long, 4> firstDate{}, lastDate{};
};
CanonPartCheck checkCanonPart(const std::filesystem::path& path, std::uint64_t begin,
                              std::uint64_t end);

// The check of the canon file at `path` from the checks of its parts, which
// cover its bytes one after the other: passed when every part fits, follows
// the one before in the order of the dates, and some part holds an
// eclipse; otherwise the file is checked whole by checkCanonFile, which
// throws what it finds first, as when the parts were never made.
void joinCanonParts(const std::filesystem::path& path, std::span<const CanonPartCheck> parts);

}  // namespace umbrarium::canon
