// The whole check of a canon file, line by line against the layout.
#include "canon/canon_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// xxHash's functions compiled in here, from its header alone.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "canon/calendar.h"
#include "canon/record.h"

namespace umbrarium::canon {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view fieldText(std::string_view line, const LineField& field) {
  return line.substr(static_cast<std::size_t>(field.column - 1),
                     static_cast<std::size_t>(field.width));
}

// "'root:'": a text as a fault quotes it, without the blanks around it.
std::string quoted(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "''";
  const std::size_t last = text.find_last_not_of(' ');
  std::string quotedText(1, '\'');
  quotedText.append(text.substr(first, last - first + 1));
  quotedText.push_back('\'');
  return quotedText;
}

constexpr bool withPoint(const LineField& field) {
  return field.decimals > 0 && !field.scaled;
}

// What a field holds: "a whole number from 1 to 12", "a number with 7
// decimals", "a whole number".
std::string expectedForm(const LineField& field) {
  if (withPoint(field)) return "a number with " + std::to_string(field.decimals) + " decimals";
  if (field.least != kNoLeast) {
    return "a whole number from " + std::to_string(field.least) + " to " +
           std::to_string(field.most);
  }
  return "a whole number";
}

// The units of a field's text (its number times 10^decimals), none unless
// the text has the field's form: blanks, a minus sign where the field may
// be negative, digits, and for a plain field with decimals a point and as
// many decimals, up to the field's last column.
std::optional<long long> fieldUnits(std::string_view text, const LineField& field) {
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size && text[i] == ' ') ++i;
  const bool negative = i < size && text[i] == '-' && field.least < 0;
  if (negative) ++i;
  const std::size_t digits = i;
  long long units = 0;
  while (i < size && isDigit(text[i])) units = units * 10 + (text[i++] - '0');
  if (i == digits) return std::nullopt;
  if (withPoint(field)) {
    if (i == size || text[i] != '.') return std::nullopt;
    const std::size_t decimals = ++i;
    while (i < size && isDigit(text[i])) units = units * 10 + (text[i++] - '0');
    if (i - decimals != static_cast<std::size_t>(field.decimals)) return std::nullopt;
  }
  if (i != size) return std::nullopt;
  return negative ? -units : units;
}

// "-0352-11-22": a date of the program's calendar.
std::string dateText(long long year, long long month, long long day) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%04lld-%02lld-%02lld", year < 0 ? "-" : "",
                year < 0 ? -year : year, month, day);
  return text;
}

CanonFault fieldFault(const LineField& field, std::string problem) {
  return {0, &field, 0, std::move(problem)};
}

CanonFault columnFault(int column, std::string problem) {
  return {0, nullptr, column, std::move(problem)};
}

// The units of every field of a line, in the order of the layout.
using LineUnits = std::array<long long, kLineFields.size()>;

std::size_t indexOf(const LineField& field) {
  return static_cast<std::size_t>(&field - kLineFields.data());
}

// ---- The quick pass over a line that fits ----
//
// A line is read 16 columns at a time (GCC's and Clang's vector types), each
// column against what the layout wants there: a blank between the fields,
// a decimal point, a digit (a decimal, or the last digit before the point
// or the end), or in the columns before it blanks, then a minus sign where
// the field may be negative, then digits.

using Bytes = unsigned char __attribute__((vector_size(16)));

// The columns of the line, and one blank before and after, in whole
// chunks of 16.
inline constexpr int kChunkCount = (kCanonLineLength + 15) / 16;
inline constexpr int kPaddedLength = kChunkCount * 16;

// What the layout wants in each column: 0xFF where the role applies.
struct ColumnRoles {
  std::array<unsigned char, kPaddedLength> blank{};    // between the fields, and past the last
  std::array<unsigned char, kPaddedLength> point{};    // a plain field's decimal point
  std::array<unsigned char, kPaddedLength> digit{};    // a decimal, the last digit before it
  std::array<unsigned char, kPaddedLength> leading{};  // before that: blanks, a sign, digits
  std::array<unsigned char, kPaddedLength> signable{};  // of those, where a sign may be
  std::array<unsigned char, kPaddedLength> inner{};     // of those, all but the field's first
};

constexpr ColumnRoles columnRoles() {
  ColumnRoles roles;
  roles.blank.fill(0xFF);
  for (const LineField& field : kLineFields) {
    const int start = field.column - 1;
    const int end = start + field.width;
    const int point = withPoint(field) ? end - field.decimals - 1 : end;
    for (int offset = start; offset < end; ++offset) {
      const auto index = static_cast<std::size_t>(offset);
      roles.blank[index] = 0;
      if (offset == point) {
        roles.point[index] = 0xFF;
      } else if (offset > point || offset == point - 1) {
        roles.digit[index] = 0xFF;
      } else {
        roles.leading[index] = 0xFF;
        if (field.least < 0) roles.signable[index] = 0xFF;
        if (offset > start) roles.inner[index] = 0xFF;
      }
    }
  }
  return roles;
}

inline constexpr ColumnRoles kColumnRoles = columnRoles();

Bytes load(const unsigned char* bytes) {
  Bytes chunk;
  std::memcpy(&chunk, bytes, sizeof chunk);
  return chunk;
}

Bytes splat(unsigned char byte) {
  return Bytes{} + byte;
}

// True when every column of a line of at least 249 columns holds what the
// layout wants there (the columns past 249 are left to the caller).
bool columnsHoldTheLayout(std::string_view line) {
  // One blank before the first column and after the last, so that each
  // column's neighbours can be read.
  std::array<unsigned char, kPaddedLength + 2> padded;
  padded.fill(' ');
  std::memcpy(padded.data() + 1, line.data(), static_cast<std::size_t>(kCanonLineLength));
  const Bytes blankByte = splat(' '), zero = splat('0'), ten = splat(10);
  Bytes bad{};
  for (int chunk = 0; chunk < kChunkCount; ++chunk) {
    const auto offset = static_cast<std::size_t>(chunk * 16);
    const Bytes column = load(padded.data() + 1 + offset);
    const Bytes before = load(padded.data() + offset);
    const Bytes after = load(padded.data() + 2 + offset);
    const Bytes blank = column == blankByte;
    const Bytes digit = (column - zero) < ten;
    const Bytes minus = column == splat('-');
    const Bytes point = column == splat('.');
    const Bytes blankBefore = before == blankByte;
    const Bytes digitAfter = (after - zero) < ten;
    const Bytes leading = load(kColumnRoles.leading.data() + offset);
    const Bytes inner = load(kColumnRoles.inner.data() + offset);
    bad |= load(kColumnRoles.blank.data() + offset) & ~blank;
    bad |= load(kColumnRoles.point.data() + offset) & ~point;
    bad |= load(kColumnRoles.digit.data() + offset) & ~digit;
    bad |= leading & ~(blank | digit | (minus & load(kColumnRoles.signable.data() + offset)));
    // A blank or a sign after something that is not a blank, in a field.
    bad |= leading & inner & (blank | minus) & ~blankBefore;
    // A sign that no digit follows.
    bad |= leading & minus & ~digitAfter;
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &bad, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// The units of a field whose columns hold the layout.
long long unitsOf(std::string_view line, const LineField& field) {
  const char* at = line.data() + field.column - 1;
  const char* const end = at + field.width;
  const char* const point = withPoint(field) ? end - field.decimals - 1 : end;
  while (*at == ' ') ++at;
  const bool negative = *at == '-';
  if (negative) ++at;
  long long units = 0;
  for (; at < point; ++at) units = units * 10 + (*at - '0');
  for (at = point + 1; at < end; ++at) units = units * 10 + (*at - '0');
  return negative ? -units : units;
}

// The fields whose values the checks of a line read.
inline constexpr std::array<const LineField*, 14> kCheckedValues = {
    &kYearField,
    &kMonthField,
    &kDayField,
    &kKindField,
    &kPenumbralMagnitudeField,
    &kUmbralMagnitudeField,
    &kSarosField,
    &kReferenceHourField,
    &kCoefficientFields[kPenumbraIndex],
    &kCoefficientFields[kUmbraIndex],
    &kCoefficientFields[kMoonRadiusIndex],
    &kCoefficientFields[kRightAscensionIndex],
    &kCoefficientFields[kDeclinationIndex],
    &kCoefficientFields[kParallaxIndex],
};

// The same check as layoutFault in one quick pass, with the units of the
// fields the later checks read; false at anything that does not fit,
// which layoutFault then finds and names.
bool columnsFit(std::string_view line, LineUnits& units) {
  if (line.size() < static_cast<std::size_t>(kCanonLineLength) || !columnsHoldTheLayout(line)) {
    return false;
  }
  if (line.find_first_not_of(' ', static_cast<std::size_t>(kCanonLineLength)) !=
      std::string_view::npos) {
    return false;
  }
  for (const LineField* field : kCheckedValues) units[indexOf(*field)] = unitsOf(line, *field);
  return true;
}

// The columns of the line, field after field: the blanks before each
// field, the field's form, a line that ends before the field does; then
// nothing but blanks past the last.
std::optional<CanonFault> layoutFault(std::string_view line, LineUnits& units) {
  if (columnsFit(line, units)) return std::nullopt;
  int end = 0;  // the last column of the field before
  for (const LineField& field : kLineFields) {
    const int last = field.column + field.width - 1;
    for (int column = end + 1; column < field.column && column <= static_cast<int>(line.size());
         ++column) {
      if (line[static_cast<std::size_t>(column - 1)] == ' ') continue;
      return columnFault(column, "between the fields " +
                                     std::string(kLineFields[indexOf(field) - 1].name) + " and " +
                                     field.name + ", " +
                                     quoted(line.substr(static_cast<std::size_t>(column - 1), 1)) +
                                     " where a blank should be");
    }
    if (static_cast<std::size_t>(last) > line.size()) {
      return fieldFault(field, "cut short, the line ends at column " +
                                   std::to_string(line.size()) + " of " +
                                   std::to_string(kCanonLineLength));
    }
    const std::string_view text = fieldText(line, field);
    const std::optional<long long> value = fieldUnits(text, field);
    if (!value) {
      const bool blank = text.find_first_not_of(' ') == std::string_view::npos;
      return fieldFault(field, blank ? "is blank"
                                     : "holds " + quoted(text) + ", not " + expectedForm(field));
    }
    units[indexOf(field)] = *value;
    end = last;
  }
  const std::size_t past = line.find_first_not_of(' ', static_cast<std::size_t>(kCanonLineLength));
  if (past != std::string_view::npos) {
    return columnFault(static_cast<int>(past) + 1,
                       quoted(line.substr(past, 1)) + " past the " +
                           std::to_string(kCanonLineLength) + " columns of a line");
  }
  return std::nullopt;
}

// The instant of a line's date and hour.
struct LineDate {
  long long year = 0, month = 0, day = 0, hour = 0;
  auto operator<=>(const LineDate&) const = default;
  std::string text() const {
    return dateText(year, month, day) + " at " + std::to_string(hour) + "h";
  }
};

// The header's ranges, and a date that exists in the program's calendar
// (Julian before 1582 October 15, Gregorian from then on).
std::optional<CanonFault> headerFault(const LineUnits& units, LineDate& date) {
  for (const LineField* field : {&kYearField, &kMonthField, &kDayField, &kKindField, &kSarosField,
                                 &kReferenceHourField}) {
    const long long value = units[indexOf(*field)];
    if (value < field->least || value > field->most) {
      return fieldFault(*field, "holds " + std::to_string(value) + ", outside " +
                                    std::to_string(field->least) + " to " +
                                    std::to_string(field->most));
    }
  }
  date = {units[indexOf(kYearField)], units[indexOf(kMonthField)], units[indexOf(kDayField)],
          units[indexOf(kReferenceHourField)]};
  // Every month has 28 days, but for the ten that the change of calendar
  // left out.
  if (date.day > 28 || (date.year == 1582 && date.month == 10)) {
    const CalendarDate read = calendarDateOfJulianDay(
        julianDayOfDate(static_cast<double>(date.year), static_cast<std::int16_t>(date.month),
                        static_cast<double>(date.day)));
    if (read.year != static_cast<double>(date.year) || read.month != date.month ||
        read.day != static_cast<double>(date.day)) {
      return fieldFault(kDayField, "holds " + std::to_string(date.day) + ", but " +
                                       dateText(date.year, date.month, date.day) +
                                       " is no date of the program's calendar");
    }
  }
  return std::nullopt;
}

// The kind against the magnitudes: every eclipse has a penumbral magnitude
// above 0; a total eclipse has an umbral magnitude of 1 or more, a partial
// one from 0 to 1, a penumbral one none above 0 and a penumbral magnitude
// of 1 or more (total) or below 1 (partial).
std::optional<CanonFault> kindFault(std::string_view line, const LineUnits& units) {
  const long long one = static_cast<long long>(powerOfTen(kUmbralMagnitudeField.decimals));
  const long long penumbralOne = static_cast<long long>(powerOfTen(kPenumbralMagnitudeField.decimals));
  const long long umbral = units[indexOf(kUmbralMagnitudeField)];
  const long long penumbral = units[indexOf(kPenumbralMagnitudeField)];
  const long long kind = units[indexOf(kKindField)];
  const bool fits =
      penumbral > 0 &&
      ((kind == 1 && umbral >= one) || (kind == 2 && umbral >= 0 && umbral < one) ||
       (kind == 3 && umbral <= 0 && penumbral >= penumbralOne) ||
       (kind == 4 && umbral <= 0 && penumbral < penumbralOne));
  if (fits) return std::nullopt;
  return fieldFault(kKindField, "holds " + std::to_string(kind) +
                                    ", which does not go with the magnitudes " +
                                    quoted(fieldText(line, kPenumbralMagnitudeField)) +
                                    " (penumbral) and " +
                                    quoted(fieldText(line, kUmbralMagnitudeField)) + " (umbral)");
}

// The radii at the reference instant (the umbra's within the penumbra's,
// the Moon's and its parallax above 0) and the Moon's place (right
// ascension from 0 to 360 degrees, declination from -90 to 90).
std::optional<CanonFault> geometryFault(std::string_view line, const LineUnits& units) {
  const auto unitsOf = [&](int coefficient) {
    return units[kHeaderFieldCount + static_cast<std::size_t>(coefficient)];
  };
  const auto degrees = [](int coefficient, double value) {
    return static_cast<long long>(value * powerOfTen(kCoefficientFields[coefficient].decimals));
  };
  const auto outside = [&](int coefficient, const std::string& range) {
    const LineField& field = kCoefficientFields[coefficient];
    return fieldFault(field, "holds " + quoted(fieldText(line, field)) + ", not " + range);
  };
  static_assert(kCoefficientFields[kPenumbraIndex].decimals ==
                kCoefficientFields[kUmbraIndex].decimals);
  if (!(unitsOf(kUmbraIndex) > 0 && unitsOf(kUmbraIndex) < unitsOf(kPenumbraIndex))) {
    return outside(kUmbraIndex,
                   "a radius above 0 and below the penumbra's " +
                       quoted(fieldText(line, kCoefficientFields[kPenumbraIndex])));
  }
  if (!(unitsOf(kMoonRadiusIndex) > 0)) return outside(kMoonRadiusIndex, "a radius above 0");
  if (!(unitsOf(kParallaxIndex) > 0)) return outside(kParallaxIndex, "a parallax above 0");
  const long long ascension = unitsOf(kRightAscensionIndex);
  if (!(ascension >= 0 && ascension < degrees(kRightAscensionIndex, 360))) {
    return outside(kRightAscensionIndex, "a right ascension from 0 to 360 degrees");
  }
  const long long declination = unitsOf(kDeclinationIndex);
  if (!(declination >= degrees(kDeclinationIndex, -90) &&
        declination <= degrees(kDeclinationIndex, 90))) {
    return outside(kDeclinationIndex, "a declination from -90 to 90 degrees");
  }
  return std::nullopt;
}

// The fault of one line on its own, its date and hour when it has none.
std::optional<CanonFault> faultOfLine(std::string_view line, LineDate& date) {
  LineUnits units;
  if (std::optional<CanonFault> fault = layoutFault(line, units)) return fault;
  if (std::optional<CanonFault> fault = headerFault(units, date)) return fault;
  if (std::optional<CanonFault> fault = kindFault(line, units)) return fault;
  return geometryFault(line, units);
}

// "field umbra0 (columns 129-136)", "field kind (column 14)".
std::string fieldPlace(const LineField& field) {
  if (field.width == 1) return "field " + std::string(field.name) + " (column " +
                               std::to_string(field.column) + ")";
  return "field " + std::string(field.name) + " (columns " + std::to_string(field.column) + "-" +
         std::to_string(field.column + field.width - 1) + ")";
}

}  // namespace

std::string faultPlace(const CanonFault& fault) {
  std::string place = fault.lineNumber == 0 ? "" : "line " + std::to_string(fault.lineNumber);
  const auto add = [&](const std::string& part) { place += (place.empty() ? "" : ", ") + part; };
  if (fault.field != nullptr) add(fieldPlace(*fault.field));
  if (fault.column != 0) add("column " + std::to_string(fault.column));
  return place;
}

std::string faultText(const CanonFault& fault) {
  const std::string place = faultPlace(fault);
  return place.empty() ? fault.problem : place + ": " + fault.problem;
}

std::optional<CanonFault> lineFault(std::string_view line) {
  LineDate date;
  return faultOfLine(line, date);
}

std::optional<CanonFault> CanonChecker::check(std::string_view line, long lineNumber) {
  LineDate date;
  std::optional<CanonFault> fault = faultOfLine(line, date);
  const LineDate previous{previousDate_[0], previousDate_[1], previousDate_[2],
                          previousDate_[3]};
  // Dates of the program's calendar are in the order of their numbers.
  if (!fault && count_ > 0 && !(date > previous)) {
    fault = fieldFault(kYearField, "the date " + date.text() + " is not after " +
                                       previous.text() + " on line " +
                                       std::to_string(previousLine_) +
                                       ": the lines are out of order");
  }
  if (fault) {
    fault->lineNumber = lineNumber;
    return fault;
  }
  if (count_ == 0) firstYear_ = static_cast<double>(date.year);
  lastYear_ = static_cast<double>(date.year);
  ++count_;
  previousDate_[0] = date.year;
  previousDate_[1] = date.month;
  previousDate_[2] = date.day;
  previousDate_[3] = date.hour;
  previousLine_ = lineNumber;
  return std::nullopt;
}

std::optional<CanonFault> CanonChecker::finish() const {
  if (count_ > 0) return std::nullopt;
  return CanonFault{0, nullptr, 0, "it holds no eclipse"};
}

// Where the fault is, short enough for a row of the screen: "line 3985,
// field umbra0", "line 7, column 6", or the problem of the whole file.
std::string shortPlace(const CanonFault& fault) {
  if (fault.lineNumber == 0) return fault.problem;
  std::string place = "line " + std::to_string(fault.lineNumber);
  if (fault.field != nullptr) return place + ", field " + fault.field->name;
  return place + ", column " + std::to_string(fault.column);
}

CanonFileInvalid::CanonFileInvalid(std::filesystem::path path, CanonFault fault)
    : CanonFileError("Not a canon file: " + path.string() + ", " + shortPlace(fault),
                     "Not a canon file: " + shownPath(path) + ", " + faultText(fault), path,
                     faultText(fault)),
      fault_(std::move(fault)) {}

bool isShippedCanon(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return false;
  const struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) != kShippedCanonBytes) {
    return false;
  }
  XXH3_state_t state;
  if (XXH3_64bits_reset(&state) != XXH_OK) return false;
  std::vector<char> buffer(64 * 1024);
  std::uint64_t read = 0;
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    read += static_cast<std::uint64_t>(count);
    if (read > kShippedCanonBytes) return false;  // it grew while being read
    XXH3_64bits_update(&state, buffer.data(), static_cast<std::size_t>(count));
  }
  return read == kShippedCanonBytes && XXH3_64bits_digest(&state) == kShippedCanonDigest;
}

void checkCanonFile(const std::filesystem::path& path) {
  // Its lines were checked with the program.
  if (isShippedCanon(path)) return;
  CanonFile file;
  file.open(path);
  CanonChecker checker;
  std::string line;
  while (!file.atEnd()) {
    file.readLine(line);
    if (std::optional<CanonFault> fault = checker.check(line, file.lineNumber())) {
      throw CanonFileInvalid(path, std::move(*fault));
    }
  }
  if (std::optional<CanonFault> fault = checker.finish()) {
    throw CanonFileInvalid(path, std::move(*fault));
  }
}

CanonPartCheck checkCanonPart(const std::filesystem::path& path, std::uint64_t begin,
                              std::uint64_t end) {
  CanonFile file;
  file.open(path, begin, end);
  CanonChecker checker;
  CanonPartCheck part;
  std::string line;
  while (!file.atEnd()) {
    file.readLine(line);
    if (checker.check(line, file.lineNumber())) {
      part.fits = false;
      return part;
    }
    if (checker.eclipseCount() == 1) part.firstDate = checker.lastDate();
  }
  part.eclipses = checker.eclipseCount();
  part.lastDate = checker.lastDate();
  return part;
}

void joinCanonParts(const std::filesystem::path& path, std::span<const CanonPartCheck> parts) {
  long eclipses = 0;
  std::array<long long, 4> last{};
  bool joined = true;
  for (const CanonPartCheck& part : parts) {
    if (!part.fits || (eclipses > 0 && part.eclipses > 0 && !(part.firstDate > last))) {
      joined = false;
      break;
    }
    if (part.eclipses == 0) continue;
    eclipses += part.eclipses;
    last = part.lastDate;
  }
  if (joined && eclipses > 0) return;
  // The whole file again, for the fault with its line and its words.
  checkCanonFile(path);
}

}  // namespace umbrarium::canon
