// The check of the canon against its line layout: the committed canon
// passes it whole; a line cut anywhere, any field garbled, any blank column
// filled, any range left, the kind at odds with the magnitudes, the radii
// or the Moon's place out of reach, or the lines out of order, is refused
// with the line and the field named.
#include "canon/canon_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "canon/line_layout.h"
#include "support/test_support.h"

namespace umbrarium::canon {
namespace {

// The committed canon's lines, line ends removed.
const std::vector<std::string>& canonLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> read;
    CanonFile file;
    file.open(testing::projectCanonPath());
    while (!file.atEnd()) read.push_back(file.readLine());
    return read;
  }();
  return lines;
}

// The canon's line of the eclipse of 2007 August 28.
std::string august2007() {
  for (const std::string& line : canonLines()) {
    if (line.starts_with(" 2007  8 28")) return line;
  }
  ADD_FAILURE() << "no line of 2007-08-28";
  return {};
}

// The line with `text` put into the columns of `field`.
std::string withField(std::string line, const LineField& field, std::string_view text) {
  placeField(line, field, text);
  return line;
}

TEST(CanonCheck, TheCommittedCanonPassesWhole) {
  EXPECT_NO_THROW(checkCanonFile(testing::projectCanonPath()));
  CanonChecker checker;
  long number = 0;
  for (const std::string& line : canonLines()) {
    const std::optional<CanonFault> fault = checker.check(line, ++number);
    ASSERT_FALSE(fault.has_value()) << faultText(*fault);
  }
  EXPECT_FALSE(checker.finish().has_value());
  EXPECT_EQ(checker.eclipseCount(), 14459);
  EXPECT_EQ(checker.firstYear(), -1999);
  EXPECT_EQ(checker.lastYear(), 4000);
}

TEST(CanonCheck, ALineCutAnywhereNamesTheFieldWhereItEnds) {
  const std::string line = august2007();
  for (std::size_t length = 1; length < line.size(); ++length) {
    SCOPED_TRACE(length);
    const std::optional<CanonFault> fault = lineFault(line.substr(0, length));
    ASSERT_TRUE(fault.has_value());
    // The first field that does not end within the line: a cut inside the
    // columns before a field that ends there is a field cut short too.
    const LineField* expected = nullptr;
    for (const LineField& field : kLineFields) {
      if (static_cast<std::size_t>(field.column + field.width - 1) > length) {
        expected = &field;
        break;
      }
    }
    ASSERT_NE(fault->field, nullptr) << faultText(*fault);
    EXPECT_EQ(fault->field, expected) << faultText(*fault);
    EXPECT_EQ(fault->problem, "cut short, the line ends at column " + std::to_string(length) +
                                  " of 249");
  }
}

TEST(CanonCheck, EveryFieldAndEveryColumnBetweenThemIsChecked) {
  const std::string line = august2007();
  ASSERT_FALSE(lineFault(line).has_value());
  // A letter in the last column of each field.
  for (const LineField& field : kLineFields) {
    SCOPED_TRACE(field.name);
    std::string garbled = line;
    garbled[static_cast<std::size_t>(field.column + field.width - 2)] = 'x';
    const std::optional<CanonFault> fault = lineFault(garbled);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->field, &field) << faultText(*fault);
    // A blank field.
    const std::optional<CanonFault> blank =
        lineFault(withField(line, field, std::string(static_cast<std::size_t>(field.width), ' ')));
    ASSERT_TRUE(blank.has_value());
    EXPECT_EQ(blank->problem, "is blank");
    EXPECT_EQ(blank->field, &field);
  }
  // Each column between two fields, and past the last.
  int checked = 0;
  for (std::size_t column = 1; column <= line.size() + 3; ++column) {
    bool inField = false;
    for (const LineField& field : kLineFields) {
      inField = inField || (static_cast<int>(column) >= field.column &&
                            static_cast<int>(column) < field.column + field.width);
    }
    if (inField) continue;
    std::string filled = line + "   ";
    filled[column - 1] = '#';
    const std::optional<CanonFault> fault = lineFault(filled);
    ASSERT_TRUE(fault.has_value()) << column;
    EXPECT_EQ(fault->field, nullptr) << faultText(*fault);
    EXPECT_EQ(fault->column, static_cast<int>(column)) << faultText(*fault);
    ++checked;
  }
  int fieldColumns = 0;
  for (const LineField& field : kLineFields) fieldColumns += field.width;
  EXPECT_EQ(checked, 249 - fieldColumns + 3);
  // Blanks past the last column are no fault.
  EXPECT_FALSE(lineFault(line + "    ").has_value());
}

TEST(CanonCheck, FieldsHoldTheirFormAndTheHeaderItsRanges) {
  const std::string line = august2007();
  const LineField& x0 = kCoefficientFields[kXIndex];
  const LineField& x2 = kCoefficientFields[kXIndex + 2];
  const LineField& umbra0 = kCoefficientFields[kUmbraIndex];
  const LineField& moon0 = kCoefficientFields[kMoonRadiusIndex];
  const LineField& parallax0 = kCoefficientFields[kParallaxIndex];
  const LineField& ascension0 = kCoefficientFields[kRightAscensionIndex];
  const LineField& declination0 = kCoefficientFields[kDeclinationIndex];
  struct Case {
    std::string line, text;
  };
  const std::vector<Case> cases = {
      {withField(line, kMonthField, "99"), "field month (columns 7-8): holds 99, outside 1 to 12"},
      {withField(line, kMonthField, "0"), "field month (columns 7-8): holds 0, outside 1 to 12"},
      {withField(line, kMonthField, "-1"),
       "field month (columns 7-8): holds '-1', not a whole number from 1 to 12"},
      {withField(line, kDayField, "32"), "field day (columns 10-11): holds 32, outside 1 to 31"},
      {withField(withField(line, kMonthField, "2"), kDayField, "29"),
       "field day (columns 10-11): holds 29, but 2007-02-29 is no date of the program's "
       "calendar"},
      {withField(withField(withField(line, kYearField, "1582"), kMonthField, "10"), kDayField,
                 "10"),
       "field day (columns 10-11): holds 10, but 1582-10-10 is no date of the program's "
       "calendar"},
      {withField(line, kYearField, "4001"),
       "field year (columns 1-5): holds 4001, outside -1999 to 4000"},
      {withField(line, kYearField, "-2000"),
       "field year (columns 1-5): holds -2000, outside -1999 to 4000"},
      {withField(line, kYearField, "2 07"),
       "field year (columns 1-5): holds '2 07', not a whole number from -1999 to 4000"},
      {withField(line, kYearField, "+2007"),
       "field year (columns 1-5): holds '+2007', not a whole number from -1999 to 4000"},
      {withField(line, kKindField, "5"), "field kind (column 14): holds 5, outside 1 to 4"},
      {withField(line, kSarosField, "218"),
       "field saros (columns 31-33): holds 218, outside -20 to 217"},
      {withField(line, kSarosField, "-21"),
       "field saros (columns 31-33): holds -21, outside -20 to 217"},
      {withField(line, kReferenceHourField, "24"),
       "field reference hour (columns 36-37): holds 24, outside 0 to 23"},
      {withField(line, kUmbralMagnitudeField, "1.476"),
       "field umbral magnitude (columns 23-29): holds '1.476', not a number with 4 decimals"},
      {withField(line, kPenumbralMagnitudeField, "24.53"),
       "field penumbral magnitude (columns 17-21): holds '24.53', not a number with 3 "
       "decimals"},
      {withField(line, x0, "-.2754297"),
       "field x0 (columns 40-49): holds '-.2754297', not a number with 7 decimals"},
      {withField(line, x0, "-0.27542-7"),
       "field x0 (columns 40-49): holds '-0.27542-7', not a number with 7 decimals"},
      {withField(line, x2, "17.27"), "field x2 (columns 62-66): holds '17.27', not a whole number"},
      // The kind against the magnitudes.
      {withField(line, kKindField, "2"),
       "field kind (column 14): holds 2, which does not go with the magnitudes '2.453' "
       "(penumbral) and '1.4759' (umbral)"},
      {withField(line, kKindField, "3"),
       "field kind (column 14): holds 3, which does not go with the magnitudes '2.453' "
       "(penumbral) and '1.4759' (umbral)"},
      {withField(line, kUmbralMagnitudeField, "0.9999"),
       "field kind (column 14): holds 1, which does not go with the magnitudes '2.453' "
       "(penumbral) and '0.9999' (umbral)"},
      // The radii and the Moon's place.
      {withField(line, umbra0, "0.000000"),
       "field umbra0 (columns 129-136): holds '0.000000', not a radius above 0 and below the "
       "penumbra's '1.267886'"},
      {withField(line, umbra0, "1.267886"),
       "field umbra0 (columns 129-136): holds '1.267886', not a radius above 0 and below the "
       "penumbra's '1.267886'"},
      {withField(line, moon0, "0.000000"),
       "field moonRadius0 (columns 150-157): holds '0.000000', not a radius above 0"},
      {withField(line, parallax0, "-0.99158"),
       "field parallax0 (columns 227-234): holds '-0.99158', not a number with 6 decimals"},
      {withField(line, parallax0, "0.000000"),
       "field parallax0 (columns 227-234): holds '0.000000', not a parallax above 0"},
      {withField(line, ascension0, "360.00000"),
       "field rightAscension0 (columns 170-178): holds '360.00000', not a right ascension from "
       "0 to 360 degrees"},
      {withField(line, declination0, "-90.00001"),
       "field declination0 (columns 198-206): holds '-90.00001', not a declination from -90 to "
       "90 degrees"},
  };
  for (const Case& c : cases) {
    const std::optional<CanonFault> fault = lineFault(c.line);
    ASSERT_TRUE(fault.has_value()) << c.text;
    EXPECT_EQ(faultText(*fault), c.text);
  }
  // Dates that exist: February 29 of a Julian leap year that is no
  // Gregorian one, the first day of the Gregorian calendar.
  for (const auto& [year, month, day] : {std::tuple{"1500", "2", "29"}, {"1582", "10", "15"},
                                         {"1582", "10", "4"}, {"2008", "2", "29"}}) {
    const std::string dated =
        withField(withField(withField(line, kYearField, year), kMonthField, month), kDayField, day);
    EXPECT_FALSE(lineFault(dated).has_value()) << year << "-" << month << "-" << day;
  }
}

TEST(CanonCheck, TheLinesFollowOneAnotherInTime) {
  const std::vector<std::string>& lines = canonLines();
  CanonChecker checker;
  ASSERT_FALSE(checker.check(lines[100], 1).has_value());
  ASSERT_FALSE(checker.check(lines[101], 2).has_value());
  // A line again, and one of before.
  std::optional<CanonFault> fault = checker.check(lines[101], 4);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->lineNumber, 4);
  EXPECT_EQ(fault->field, &kYearField);
  const std::string date = lines[101].substr(0, 11);
  EXPECT_NE(fault->problem.find(" is not after "), std::string::npos) << fault->problem;
  EXPECT_NE(fault->problem.find(" on line 2: the lines are out of order"), std::string::npos)
      << fault->problem;
  // The same day at a later hour follows.
  CanonChecker hours;
  ASSERT_FALSE(hours.check(withField(lines[101], kReferenceHourField, "1"), 1).has_value());
  EXPECT_FALSE(hours.check(withField(lines[101], kReferenceHourField, "2"), 2).has_value());
  fault = hours.check(withField(lines[101], kReferenceHourField, "2"), 3);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(faultText(*fault).substr(0, 36), "line 3, field year (columns 1-5): th");
  EXPECT_TRUE(CanonChecker().finish().has_value());
}

// The files a user may hold: cut short, a year garbled, a month of 99, none
// of them a canon; a byte-order mark, blank lines and a last line without
// its line end, still one.
class CanonFileCheck : public ::testing::Test {
 protected:
  static void write(const std::string& bytes) { ASSERT_TRUE(testing::writeBytes("canon.txt", bytes)); }
  static std::string failure() {
    try {
      checkCanonFile("canon.txt");
    } catch (const CanonFileInvalid& invalid) {
      EXPECT_EQ(std::string(invalid.what()).rfind("Not a canon file: canon.txt, ", 0), 0u);
      const std::string detail = invalid.detail();
      const std::string head = "Not a canon file: canon.txt in " +
                               std::filesystem::current_path().string() + ", ";
      EXPECT_EQ(detail.rfind(head, 0), 0u) << detail;
      EXPECT_EQ(detail.substr(head.size()), faultText(invalid.fault()));
      return faultText(invalid.fault());
    }
    return "taken";
  }
  testing::WorkFolder folder_{"canon-check"};
};

TEST_F(CanonFileCheck, ACanonCutShortGarbledOrOfAnotherKindIsRefusedWhole) {
  const std::string canon = testing::readBytes(testing::projectCanonPath());
  write(canon.substr(0, 1000123));
  EXPECT_EQ(failure(),
            "line 3985, field umbra1 (columns 138-142): cut short, the line ends at column 139 "
            "of 249");
  // The year of line 5000 garbled (0070 read as 0170): line 5001 comes
  // before it.
  std::string garbled = canon;
  const std::size_t line5000 = 4999 * 251;
  ASSERT_EQ(garbled.substr(line5000, 5), "   70");
  garbled[line5000 + 2] = '1';
  write(garbled);
  EXPECT_EQ(failure(),
            "line 5001, field year (columns 1-5): the date 0071-03-04 at 23h is not after "
            "0170-10-08 at 15h on line 5000: the lines are out of order");
  std::string month = canon;
  month.replace(199 * 251 + 6, 2, "99");
  write(month);
  EXPECT_EQ(failure(), "line 200, field month (columns 7-8): holds 99, outside 1 to 12");
  write("");
  EXPECT_EQ(failure(), "it holds no eclipse");
  write("\r\n \r\n");
  EXPECT_EQ(failure(), "it holds no eclipse");
  write("root:x:0:0:root:/root:/bin/bash\n");
  EXPECT_EQ(failure(),
            "line 1, field year (columns 1-5): holds 'root:', not a whole number from -1999 to "
            "4000");
  // Blank lines count in the numbers.
  write("\r\n" + canon.substr(0, 251) + "\r\n" + canon.substr(0, 251));
  EXPECT_EQ(failure().substr(0, 34), "line 4, field year (columns 1-5): ");
}

// The canon built with the program is known by its size and digest, and
// needs no check of its lines (TheCommittedCanonPassesWhole checks them);
// a file that differs from it by one byte, or is cut short, is not it, and
// has its lines checked (ACanonCutShortGarbledOrOfAnotherKindIsRefusedWhole).
TEST_F(CanonFileCheck, TheShippedCanonIsKnownByItsBytesAndNoOtherFileIs) {
  const std::string canon = testing::readBytes(testing::projectCanonPath());
  EXPECT_EQ(canon.size(), kShippedCanonBytes)
      << "data/TENEBRA.TXT has changed: give kShippedCanonBytes and kShippedCanonDigest its size "
         "and digest";
  EXPECT_EQ(XXH3_64bits(canon.data(), canon.size()), kShippedCanonDigest);
  EXPECT_TRUE(isShippedCanon(testing::projectCanonPath()));
  write(canon);
  EXPECT_TRUE(isShippedCanon("canon.txt"));

  std::string changed = canon;
  changed[7777 * 251 + 44] = changed[7777 * 251 + 44] == '1' ? '2' : '1';  // a digit of x0
  write(changed);
  EXPECT_FALSE(isShippedCanon("canon.txt"));
  write(canon.substr(0, canon.size() - 251));
  EXPECT_FALSE(isShippedCanon("canon.txt"));
  write(canon + canon.substr(0, 251));
  EXPECT_FALSE(isShippedCanon("canon.txt"));
  std::filesystem::create_directory("folder");
  EXPECT_FALSE(isShippedCanon("folder"));
  EXPECT_FALSE(isShippedCanon("missing.txt"));
}

// The file checked in parts side by side, cut at `cuts` (byte offsets), then
// joined: what the check finds.
std::string partedFailure(const std::vector<std::uint64_t>& cuts) {
  std::vector<CanonPartCheck> parts;
  std::uint64_t begin = 0;
  for (const std::uint64_t end : cuts) {
    parts.push_back(checkCanonPart("canon.txt", begin, end));
    begin = end;
  }
  parts.push_back(checkCanonPart("canon.txt", begin, UINT64_MAX));
  try {
    joinCanonParts("canon.txt", parts);
  } catch (const CanonFileInvalid& invalid) {
    return faultText(invalid.fault());
  }
  return "taken";
}

// Whatever the cuts, the parts find what the whole check finds, with the
// same line and words: a fault on either side of a cut or on the line it
// falls in, lines out of order across it, an empty part.
TEST_F(CanonFileCheck, PartsCheckedSideBySideFindWhatTheWholeCheckFinds) {
  const std::string canon = testing::readBytes(testing::projectCanonPath());
  std::string garbled = canon;
  garbled[4999 * 251 + 2] = '1';  // year 70 read as 170 on line 5000
  std::string month = canon;
  month.replace(199 * 251 + 6, 2, "99");
  std::string late = canon;
  late.replace(14400 * 251 + 6, 2, "13");
  const std::string first = canon.substr(0, 251), second = canon.substr(251, 251);
  const std::vector<std::string> files = {
      canon, canon.substr(0, 1000123), garbled, month, late, "", "\r\n \r\n",
      "\xEF\xBB\xBF" + first + "\r\n  \r\n" + second.substr(0, 249), second + first};
  for (const std::string& bytes : files) {
    write(bytes);
    const std::string whole = failure();
    const std::uint64_t size = bytes.size();
    std::vector<std::vector<std::uint64_t>> cutSets = {
        {}, {size / 2}, {size / 3, 2 * size / 3}, {0, 0, size}, {251, 252}, {250, 502, 503}};
    for (const std::uint64_t at : {4999 * 251 - 1, 4999 * 251, 4999 * 251 + 1, 5000 * 251 + 3}) {
      cutSets.push_back({at});
    }
    for (const std::vector<std::uint64_t>& cuts : cutSets) {
      EXPECT_EQ(partedFailure(cuts), whole) << "a file of " << size << " bytes, " << cuts.size()
                                            << " cuts, the first at "
                                            << (cuts.empty() ? 0 : cuts.front());
    }
  }
}

TEST_F(CanonFileCheck, ByteOrderMarkBlankLinesAndAMissingLastLineEndAreTaken) {
  const std::string canon = testing::readBytes(testing::projectCanonPath());
  const std::string first = canon.substr(0, 251), second = canon.substr(251, 251);
  write("\xEF\xBB\xBF" + first + "\r\n  \r\n" + second.substr(0, 249));
  EXPECT_EQ(failure(), "taken");
  write(first.substr(0, 249) + "\n" + second.substr(0, 249) + "\n\n");
  EXPECT_EQ(failure(), "taken");
}

}  // namespace
}  // namespace umbrarium::canon
