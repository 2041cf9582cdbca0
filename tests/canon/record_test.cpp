// Reading canon lines: the number rule, the columns and scaling of every
// field, short lines, and the evaluation of the polynomial elements.
#include "canon/record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace umbrarium::canon {
namespace {

TEST(ReadCanonNumber, FollowsTheNumberRule) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"  12.5", 12.5},
      {"-3", -3},
      {"+4.25", 4.25},
      {"     ", 0},
      {"", 0},
      {"1.2.3", 1.2},
      {"12a4", 12},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"-", 0},
      {".", 0},
      {"- 5", 0},
      {"1 2", 1},
      {"1e5", 1},
      {"abc", 0},
      {" -0.0001234", -0.0001234},
      {"-0", 0},
      {"007", 7},
      {"\t5", 0},
      {"-1999", -1999},
      {"4000 ", 4000},
      {"+", 0},
      {"--5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(readCanonNumber(c.text), c.value);
  }
}

TEST(CanonField, CutsAtTheEndOfTheLine) {
  const std::string_view line = "abcdefgh";
  EXPECT_EQ(canonField(line, 1, 3), "abc");
  EXPECT_EQ(canonField(line, 7, 5), "gh");  // reaches past the end: cut short
  EXPECT_EQ(canonField(line, 9, 2), "");    // starts past the end: empty
  EXPECT_EQ(canonField(line, 40, 10), "");
}

// A 249-column canon line with every field set; the columns between the
// fields hold blanks unless a test puts something there.
class SyntheticLine {
 public:
  SyntheticLine() : text_(249, ' ') {}
  // Blanks the field of `width` columns at `column` (from 1) and puts the
  // text into it right-aligned.
  SyntheticLine& put(int column, int width, std::string_view value) {
    EXPECT_LE(static_cast<int>(value.size()), width) << value;
    const std::size_t end = static_cast<std::size_t>(column - 1 + width);
    if (text_.size() < end) {
      text_.resize(end, ' ');
    }
    text_.replace(end - static_cast<std::size_t>(width), static_cast<std::size_t>(width),
                  static_cast<std::size_t>(width), ' ');
    text_.replace(end - value.size(), value.size(), value);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

SyntheticLine fullLine() {
  SyntheticLine line;
  line.put(1, 5, "-1234")
      .put(7, 2, "7")
      .put(10, 2, "31")
      .put(14, 1, "1")
      .put(17, 5, "2.453")
      .put(23, 7, " 1.4758")
      .put(31, 3, "128")
      .put(36, 2, "10")
      .put(40, 10, "-0.1234567")
      .put(51, 10, "0.5432101")
      .put(62, 5, "-1234")
      .put(68, 5, "56")
      .put(74, 10, "0.3456789")
      .put(85, 10, "-0.1543210")
      .put(96, 5, "")  // blank: reads as 0
      .put(102, 5, "-9999")
      .put(108, 8, "1.234567")
      .put(117, 5, "-2345")
      .put(123, 5, "12")
      .put(129, 8, "0.701234")
      .put(138, 5, "-2346")
      .put(144, 5, "-13")
      .put(150, 8, "0.258765")
      .put(159, 5, "312")
      .put(165, 4, "-123")
      .put(170, 9, "338.12345")
      .put(180, 7, "0.55432")
      .put(188, 9, "-0.000123")
      .put(198, 9, "-15.54321")
      .put(208, 8, "-0.16789")
      .put(217, 9, "0.0000456")
      .put(227, 8, "0.951234")
      .put(236, 9, "-0.000012")
      .put(246, 4, "-987");
  return line;
}

TEST(ParseEclipseRecord, ReadsEveryFieldFromItsColumnsWithItsScale) {
  const EclipseRecord r = parseEclipseRecord(fullLine().text());
  EXPECT_EQ(r.year, -1234);
  EXPECT_EQ(r.month, 7);
  EXPECT_EQ(r.day, 31);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.penumbralMagnitudeText, "2.453");
  EXPECT_EQ(r.umbralMagnitudeText, " 1.4758");
  EXPECT_EQ(r.saros, 128);
  EXPECT_EQ(r.referenceHour, 10);
  EXPECT_EQ(r.x[0], -0.1234567);
  EXPECT_EQ(r.x[1], 0.5432101);
  EXPECT_EQ(r.x[2], -1234 / 10000000.0);
  EXPECT_EQ(r.x[3], 56 / 100000000.0);
  EXPECT_EQ(r.y[0], 0.3456789);
  EXPECT_EQ(r.y[1], -0.1543210);
  EXPECT_EQ(r.y[2], 0);
  EXPECT_EQ(r.y[3], -9999 / 100000000.0);
  EXPECT_EQ(r.penumbraRadius[0], 1.234567);
  EXPECT_EQ(r.penumbraRadius[1], -2345 / 10000000.0);
  EXPECT_EQ(r.penumbraRadius[2], 12 / 100000000.0);
  EXPECT_EQ(r.umbraRadius[0], 0.701234);
  EXPECT_EQ(r.umbraRadius[1], -2346 / 10000000.0);
  EXPECT_EQ(r.umbraRadius[2], -13 / 100000000.0);
  EXPECT_EQ(r.moonRadius[0], 0.258765);
  EXPECT_EQ(r.moonRadius[1], 312 / 10000000.0);
  EXPECT_EQ(r.moonRadius[2], -123 / 100000000.0);
  EXPECT_EQ(r.moonRightAscension[0], 338.12345);
  EXPECT_EQ(r.moonRightAscension[1], 0.55432);
  EXPECT_EQ(r.moonRightAscension[2], -0.000123);
  EXPECT_EQ(r.moonDeclination[0], -15.54321);
  EXPECT_EQ(r.moonDeclination[1], -0.16789);
  EXPECT_EQ(r.moonDeclination[2], 0.0000456);
  EXPECT_EQ(r.moonParallax[0], 0.951234);
  EXPECT_EQ(r.moonParallax[1], -0.000012);
  EXPECT_EQ(r.moonParallax[2], -987 / 100000000.0);
}

TEST(ParseEclipseRecord, ColumnsOutsideTheFieldsAreNotRead) {
  SyntheticLine line = fullLine();
  // Digits in every gap between fields, and past column 249: a field read
  // one column too wide would take them in.
  for (int column : {6,   9,   12,  13,  15,  16,  22,  30,  34,  35,  38,  39,  50,
                     61,  67,  73,  84,  95,  101, 107, 116, 122, 128, 137, 143, 149,
                     158, 164, 169, 179, 187, 197, 207, 216, 226, 235, 245}) {
    line.put(column, 1, "9");
  }
  line.put(250, 3, "999");
  const EclipseRecord expected = parseEclipseRecord(fullLine().text());
  const EclipseRecord r = parseEclipseRecord(line.text());
  EXPECT_EQ(r.year, expected.year);
  EXPECT_EQ(r.month, expected.month);
  EXPECT_EQ(r.day, expected.day);
  EXPECT_EQ(r.kind, expected.kind);
  EXPECT_EQ(r.penumbralMagnitudeText, expected.penumbralMagnitudeText);
  EXPECT_EQ(r.umbralMagnitudeText, expected.umbralMagnitudeText);
  EXPECT_EQ(r.saros, expected.saros);
  EXPECT_EQ(r.referenceHour, expected.referenceHour);
  EXPECT_EQ(r.x, expected.x);
  EXPECT_EQ(r.y, expected.y);
  EXPECT_EQ(r.penumbraRadius, expected.penumbraRadius);
  EXPECT_EQ(r.umbraRadius, expected.umbraRadius);
  EXPECT_EQ(r.moonRadius, expected.moonRadius);
  EXPECT_EQ(r.moonRightAscension, expected.moonRightAscension);
  EXPECT_EQ(r.moonDeclination, expected.moonDeclination);
  EXPECT_EQ(r.moonParallax, expected.moonParallax);
}

TEST(ParseEclipseRecord, AShortLineIsCutAndTheRestReadsAsZero) {
  // Cut inside the field of columns 208-215: "-0.16789" keeps "-0.1".
  const std::string cut = fullLine().text().substr(0, 211);
  const EclipseRecord r = parseEclipseRecord(cut);
  EXPECT_EQ(r.moonDeclination[0], -15.54321);
  EXPECT_EQ(r.moonDeclination[1], -0.1);
  EXPECT_EQ(r.moonDeclination[2], 0);
  EXPECT_EQ(r.moonParallax[0], 0);
  EXPECT_EQ(r.moonParallax[1], 0);
  EXPECT_EQ(r.moonParallax[2], 0);

  // A line that ends inside the magnitudes keeps what it has of them.
  const EclipseRecord early = parseEclipseRecord(fullLine().text().substr(0, 25));
  EXPECT_EQ(early.year, -1234);
  EXPECT_EQ(early.kind, 1);
  EXPECT_EQ(early.penumbralMagnitudeText, "2.453");
  EXPECT_EQ(early.umbralMagnitudeText, " 1.");
  EXPECT_EQ(early.saros, 0);
  EXPECT_EQ(early.x[0], 0);

  const EclipseRecord empty = parseEclipseRecord("");
  EXPECT_EQ(empty.year, 0);
  EXPECT_EQ(empty.month, 0);
  EXPECT_EQ(empty.kind, 0);
  EXPECT_EQ(empty.penumbralMagnitudeText, "");
  EXPECT_EQ(empty.umbralMagnitudeText, "");
}

TEST(ParseEclipseRecord, MonthAndKindAreRoundedHalfToEven) {
  SyntheticLine line = fullLine();
  line.put(7, 2, ".5");  // a half goes to the even neighbour, 0
  EXPECT_EQ(parseEclipseRecord(line.text()).month, 0);
  line.put(7, 2, "1.");
  EXPECT_EQ(parseEclipseRecord(line.text()).month, 1);
  line.put(7, 2, ".6");
  EXPECT_EQ(parseEclipseRecord(line.text()).month, 1);
  line.put(7, 2, "12");
  EXPECT_EQ(parseEclipseRecord(line.text()).month, 12);
  line.put(14, 1, " ");
  EXPECT_EQ(parseEclipseRecord(line.text()).kind, 0);
  EXPECT_EQ(canonLineKind(line.text()), 0);
}

TEST(CanonLine, YearAndKindAreReadAlone) {
  SyntheticLine line = fullLine();
  EXPECT_EQ(canonLineYear(line.text()), -1234);
  EXPECT_EQ(canonLineKind(line.text()), 1);
  line.put(1, 5, "4000").put(14, 1, "3");
  EXPECT_EQ(canonLineYear(line.text()), 4000);
  EXPECT_EQ(canonLineKind(line.text()), 3);
  EXPECT_EQ(canonLineYear("  200"), 200);
  EXPECT_EQ(canonLineKind("2007  8 28  1"), 0);  // too short for column 14
  EXPECT_EQ(canonLineKind("2007  8 28   4"), 4);
  EXPECT_EQ(canonLineYear(""), 0);
}

TEST(Evaluators, UseTheCoefficientsOfTheirOwnField) {
  EclipseRecord r;
  r.x = {1, 2, 3, 4};
  r.y = {-1, 0.5, -2, 0.25};
  r.penumbraRadius = {1, 2, 3};
  r.umbraRadius = {0.5, -1, 0.25};
  r.moonRadius = {0.25, 0.125, -0.5};
  r.moonRightAscension = {300, 0.5, -0.25};
  r.moonDeclination = {-20, 0.25, 0.125};
  r.moonParallax = {0.95, -0.01, 0.5};
  // Values worked out by hand at t = 2 and t = -1.
  EXPECT_EQ(xAt(r, 2), 1 + 4 + 12 + 32);
  EXPECT_EQ(xAt(r, -1), 1 - 2 + 3 - 4);
  EXPECT_EQ(yAt(r, 2), -1 + 1 - 8 + 2);
  EXPECT_EQ(xRateAt(r, 2), 2 + 12 + 48);
  EXPECT_EQ(xRateAt(r, -1), 2 - 6 + 12);
  EXPECT_EQ(yRateAt(r, 2), 0.5 - 8 + 3);
  EXPECT_EQ(penumbraRadiusAt(r, 2), 1 + 4 + 12);
  EXPECT_EQ(umbraRadiusAt(r, 2), 0.5 - 2 + 1);
  EXPECT_EQ(moonRadiusAt(r, 2), 0.25 + 0.25 - 2);
  EXPECT_EQ(rightAscensionAt(r, -1), 300 - 0.5 - 0.25);
  EXPECT_EQ(declinationAt(r, 2), -20 + 0.5 + 0.5);
  EXPECT_EQ(parallaxAt(r, 2), 0.95 - 0.02 + 2);
  EXPECT_EQ(xAt(r, 0), 1);
  EXPECT_EQ(parallaxAt(r, 0), 0.95);
}

TEST(Evaluators, KeepTheirOrderOfOperations) {
  // With coefficients that are not exact in binary, the nested form
  // ((x3 t + x2) t + x1) t + x0 and the sum x0 + x1 t + x2 t^2 + x3 t^3 can
  // differ in the last bit; the evaluators give the nested form exactly.
  EclipseRecord r;
  r.x = {-0.1234567, 0.5432101, -0.0001234, 0.00000056};
  r.moonRadius = {0.258765, 0.0000312, -0.00000123};
  for (double t : {-3.7, -0.3, 0.1, 2.9}) {
    const double xNested = ((r.x[3] * t + r.x[2]) * t + r.x[1]) * t + r.x[0];
    const double rateForm = (2 * t * r.x[2] + r.x[1]) + 3 * t * t * r.x[3];
    const double radiusNested = (r.moonRadius[2] * t + r.moonRadius[1]) * t + r.moonRadius[0];
    EXPECT_EQ(xAt(r, t), xNested);
    EXPECT_EQ(xRateAt(r, t), rateForm);
    EXPECT_EQ(moonRadiusAt(r, t), radiusNested);
  }
}

}  // namespace
}  // namespace umbrarium::canon
