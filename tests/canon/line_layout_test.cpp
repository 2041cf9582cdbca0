// The layout of a canon line: its fields share out the line, and a line
// written through the layout reads back as written.
#include "canon/line_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "canon/record.h"

namespace umbrarium::canon {
namespace {

TEST(LineLayout, FieldsFollowEachOtherWithABlankBetweenAndEndTheLine) {
  EXPECT_EQ(kLineFields.front().column, 1);
  int end = -1;  // last column of the field before
  for (const LineField& field : kLineFields) {
    SCOPED_TRACE(field.name);
    EXPECT_GT(field.width, 0);
    EXPECT_GE(field.column, end + 2);
    end = field.column + field.width - 1;
  }
  EXPECT_EQ(end, kCanonLineLength);
  EXPECT_EQ(&kCoefficientFields.front(), &kLineFields[kHeaderFieldCount]);
}

TEST(LineLayout, ALineWrittenFieldByFieldReadsBackAsWritten) {
  std::string line = blankCanonLine();
  placeField(line, kYearField, "-1999");
  placeField(line, kMonthField, "6");
  placeField(line, kDayField, "26");
  placeField(line, kKindField, "4");
  placeField(line, kPenumbralMagnitudeField, "0.878");
  placeField(line, kUmbralMagnitudeField, "-0.1928");
  placeField(line, kSarosField, "-20");
  placeField(line, kReferenceHourField, "14");
  // Plain fields positive and scaled ones negative, different in each field.
  std::array<long long, kCoefficientCount> units{};
  for (std::size_t i = 0; i < units.size(); ++i) {
    const LineField& field = kCoefficientFields[i];
    units[i] = field.scaled ? -static_cast<long long>(100 + i) : static_cast<long long>(123456 + i);
    placeField(line, field, coefficientText(field, units[i]));
  }
  ASSERT_EQ(line.size(), static_cast<std::size_t>(kCanonLineLength));

  const EclipseRecord r = parseEclipseRecord(line);
  EXPECT_EQ(r.year, -1999);
  EXPECT_EQ(r.month, 6);
  EXPECT_EQ(r.day, 26);
  EXPECT_EQ(r.kind, 4);
  EXPECT_EQ(r.penumbralMagnitudeText, "0.878");
  EXPECT_EQ(r.umbralMagnitudeText, "-0.1928");
  EXPECT_EQ(r.saros, -20);
  EXPECT_EQ(r.referenceHour, 14);
  std::vector<double> read;
  for (const auto& element : {r.x, r.y}) read.insert(read.end(), element.begin(), element.end());
  for (const auto& element : {r.penumbraRadius, r.umbraRadius, r.moonRadius, r.moonRightAscension,
                              r.moonDeclination, r.moonParallax}) {
    read.insert(read.end(), element.begin(), element.end());
  }
  ASSERT_EQ(read.size(), units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const LineField& field = kCoefficientFields[i];
    // Both sides are the double nearest to units / 10^decimals.
    EXPECT_EQ(read[i], static_cast<double>(units[i]) / powerOfTen(field.decimals)) << field.name;
  }
}

TEST(LineLayout, PlacingATextBlanksItsFieldAndRefusesATooWideOne) {
  std::string line = blankCanonLine();
  placeField(line, kSarosField, "128");
  placeField(line, kSarosField, "7");
  EXPECT_EQ(canonField(line, kSarosField.column - 1, kSarosField.width + 2), "   7 ");
  EXPECT_THROW(placeField(line, kSarosField, "1280"), FieldOverflow);
  EXPECT_EQ(coefficientText(kCoefficientFields[kXIndex], -5), "-0.0000005");
  EXPECT_EQ(coefficientText(kCoefficientFields[kXIndex + 2], -5), "-5");
}

}  // namespace
}  // namespace umbrarium::canon
