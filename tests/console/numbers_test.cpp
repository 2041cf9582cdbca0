/*
 * Checks that a template of # and & fields formats to one line and is written as a single row, and
 * that writeNumber counts its trailing blank when it decides whether a number still fits the
 * current row.
 */
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace umbrarium::console {
namespace {

using numbers::formatUsing;
using numbers::TemplateValues;

TEST(WriteUsing, SarosFourMemberLineIs79CharactersAndStaysOnOneRow) {
  const std::string bar = "\xB3", dbar = "\xBA";
  const std::string member = "##### & ##" + bar + "&";
  // Each member formats to 19 characters: 5 for the year, a blank, 2 for the text, a blank, 2 for
  // 21, the bar and 7 for the string. Four members and three double bars make 79, one short of a
  // full row.
  const std::string pictureTemplate = member + dbar + member + dbar + member + dbar + member;
  TemplateValues values;
  for (int i = 0; i < 4; ++i) {
    values.insert(values.end(), {2000.0 + 18 * i, std::string("Ja"), 21.0, std::string(" 1.1960")});
  }
  const std::string line = formatUsing(pictureTemplate, values);
  ASSERT_EQ(line.size(), 79u);

  auto terminal = std::make_unique<ScriptedTerminal>();
  ScriptedTerminal& keys = *terminal;
  Console console(std::move(terminal));
  writeUsing(console, pictureTemplate, values);
  ASSERT_EQ(keys.transcript().size(), 1u);
  EXPECT_EQ(keys.transcript()[0], line);
  EXPECT_EQ(console.screen().cursorRow, 2);
  EXPECT_EQ(console.screen().cursorColumn, 1);
}

TEST(WriteNumber, CountsTheTrailingBlankInTheFitTest) {
  auto terminal = std::make_unique<ScriptedTerminal>();
  Console console(std::move(terminal));
  console.tabTo(75);
  writeNumber(console, 2007);  // " 2007 " needs 6 columns, 75 to 80 has 6
  EXPECT_EQ(console.screen().rowText(1).substr(74), " 2007 ");
  EXPECT_EQ(console.screen().cursorRow, 2);
  console.tabTo(76);
  // Columns 76 to 80 hold only five, so that stretch of row 2 stays blank and the number starts
  // row 3.
  writeNumber(console, 2007);  // no longer fits: goes to the next row
  EXPECT_EQ(console.screen().rowText(2).substr(75), "     ");
  EXPECT_EQ(console.screen().rowText(3).substr(0, 6), " 2007 ");
}

}  // namespace
}  // namespace umbrarium::console
