#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrarium::numbers {
namespace {

struct PlainCase {
  double value;
  const char* text;
};

TEST(NumberText, WholeAndFractionalValues) {
  const PlainCase cases[] = {
      {2007, " 2007"},
      {-584, "-584"},
      {0, " 0"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {-1999, "-1999"},
      {4000, " 4000"},
      {12.25, " 12.25"},
      {-0.0, " 0"},
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},
      {0.1 + 0.2, " .3"},
      {123456789012345.0, " 123456789012345"},
  };
  for (const PlainCase& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << c.value;
  }
}

struct TemplateCase {
  std::string pictureTemplate;
  TemplateValues values;
  std::string expected;
};

TEST(FormatUsing, FieldsFromEveryExampleAndEdgeCase) {
  const std::string bar = "\xB3", dbar = "\xBA";
  const TemplateCase cases[] = {
      {"#####", {-1999.0}, "-1999"},
      {"#####", {2007.0}, " 2007"},
      {"#####", {-10000.0}, "%-10000"},
      {"##", {5.0}, " 5"},
      {"##", {0.0}, " 0"},
      {"##", {123.0}, "%123"},
      {"##.####", {1.23456}, " 1.2346"},
      {"##.####", {-0.03}, "-0.0300"},
      {"##.####", {-0.1234}, "-0.1234"},
      {"##.####", {9.99995}, "10.0000"},
      {"###.##", {359.996}, "360.00"},
      {"#.#####", {0.25}, "0.25000"},
      {"#.#####", {1.3}, "1.30000"},
      {"#.####", {-0.5}, "-.5000"},
      {"###", {2.5}, "  3"},
      {"###", {-2.5}, " -3"},
      {"##.##", {-0.001}, " 0.00"},
      {"##.#", {1234.5}, "%1234.5"},
      {"&P = ###.##", {std::string("   "), 12.345}, "   P =  12.35"},
      {"    magnitude in umbra       ##.####", {1.5}, "    magnitude in umbra        1.5000"},
      {"        penumbra  #.#####      umbra  #.#####      Moon  #.#####",
       {1.2345678, 0.7, 0.25},
       "        penumbra  1.23457      umbra  0.70000      Moon  0.25000"},
      {"                ##### & ##     &",
       {-1999.0, std::string("Jan"), 5.0, std::string(" 1.2345")},
       "                -1999 Jan  5      1.2345"},
      // The last character is a literal: the line ends with it.
      {"##### & ##" + bar + "&" + dbar,
       {2007.0, std::string("Mar"), 3.0, std::string("(0.123)")},
       " 2007 Mar  3" + bar + "(0.123)" + dbar},
      // A string field takes the whole string, however long.
      {"& ##", {std::string("a longer string"), 7.0}, "a longer string  7"},
      // Fewer values than fields: the line stops before the field without one.
      {"## and ## end", {1.0}, " 1 and "},
  };
  for (const TemplateCase& c : cases) {
    EXPECT_EQ(formatUsing(c.pictureTemplate, c.values), c.expected) << c.pictureTemplate;
  }
}

}  // namespace
}  // namespace umbrarium::numbers
