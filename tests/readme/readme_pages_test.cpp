#include "readme/readme_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "support/test_support.h"

namespace umbrarium::readme {
namespace {

using testing::RecordingConsole;
using testing::rowOf;

// The pages shown with `keys` typed in advance.
struct ReadMeRun : RecordingConsole {
  explicit ReadMeRun(std::string_view keys, bool interactive = true)
      : RecordingConsole(interactive) {
    type(keys);
    showReadMePages(*console);
  }
};

const std::string kMore = "                       Press 'Enter' for more";
const std::string kLast = "                 Press 'Enter' to return to main menu";

// The rows of each page: E an empty row, H a heading, B a body row; the
// body paragraphs have the sizes of the pages' outline.
const char* const kPageShapes[kPageCount] = {
    "EH"
    "BBB"
    "E"
    "BBB"
    "E"
    "BB"
    "E"
    "BB"
    "E"
    "BBBBBB",
    "E"
    "BBBBBBB"
    "E"
    "B"
    "E"
    "BBBB"
    "E"
    "H"
    "BBBBB"
    "E",
    "E"
    "BBBBB"
    "E"
    "BBBB"
    "E"
    "BBB"
    "E"
    "BBB"
    "E",
    "E"
    "BBB"
    "E"
    "BB"
    "E"
    "BBB"
    "E"
    "H"
    "BBBBBBBBB"
    "E",
    "EH"
    "BBB"
    "E"
    "H"
    "BBBB"
    "E"
    "BBB"
    "E"
    "BB"
    "E",
    "EH"
    "BBBBB"
    "E"
    "BB"
    "E"
    "H"
    "BBBB"
    "E"
    "H"
    "BBB"
    "E",
    "E"
    "BBBB"
    "E"
    "H"
    "BBBBBBBBB"
    "E"
    "B"
    "EE",
    "E"
    "BBBB"
    "E"
    "H"
    "E"
    "BBBBBB"
    "EE",
};

struct HeadingAt {
  int page, row;
  const char* text;
};
const HeadingAt kHeadings[] = {
    {1, 2, "  General"},
    {2, 17, "  Options"},
    {4, 13, "  Delta T"},
    {5, 2, "  Input of a letter"},
    {5, 7, "  Printing to a File"},
    {6, 2, "  Geographic place"},
    {6, 12, "  Option 3"},
    {6, 18, "  Drawing"},
    {7, 7, "  Magnitude at a given time"},
    {8, 7, "  Note about the date"},
};

struct ColouredWord {
  int page;
  const char* word;
  int color;
};
const ColouredWord kColouredWords[] = {{2, "Saros", 14}, {4, "asterisk", 15}, {6, "decimals", 15}};

TEST(ReadMePages, RowsHeadingsPromptsAndColours) {
  ReadMeRun run("\n\n\n\n\n\n\n\n");
  const auto& pages = run.terminal->snapshots();
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(kPageCount));

  for (int p = 1; p <= kPageCount; ++p) {
    const console::ScreenModel& screen = pages[static_cast<std::size_t>(p - 1)];
    const std::string shape = kPageShapes[p - 1];
    const int promptRow = static_cast<int>(shape.size()) + 1;
    SCOPED_TRACE("page " + std::to_string(p));
    ASSERT_LE(promptRow, console::kScrollRows);  // nothing scrolls

    for (int row = 1; row <= static_cast<int>(shape.size()); ++row) {
      const std::string text = rowOf(screen, row);
      SCOPED_TRACE("row " + std::to_string(row) + ": " + text);
      EXPECT_LE(text.size(), 76u);
      switch (shape[static_cast<std::size_t>(row - 1)]) {
        case 'E':
          EXPECT_EQ(text, "");
          break;
        case 'H':
          EXPECT_TRUE(text.starts_with("  ") && text[2] != ' ');
          EXPECT_EQ(screen.at(row, 3).color, kHeadingColor);
          break;
        case 'B': {
          ASSERT_GT(text.size(), 2u);
          EXPECT_TRUE(text.starts_with("  "));
          // Body text in colour 7 but for the one coloured word of the page.
          std::string otherColour;
          for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
            const console::Cell& cell = screen.at(row, column);
            if (cell.character != ' ' && cell.color != kBodyColor) otherColour += cell.character;
          }
          if (!otherColour.empty()) {
            bool expected = false;
            for (const ColouredWord& w : kColouredWords) {
              expected |= w.page == p && otherColour == w.word;
            }
            EXPECT_TRUE(expected) << otherColour;
          }
          break;
        }
      }
    }
    EXPECT_EQ(rowOf(screen, promptRow), p < kPageCount ? kMore : kLast);
    EXPECT_EQ(screen.at(promptRow, p < kPageCount ? 24 : 18).color, kPromptColor);
    for (int row = promptRow + 1; row <= console::kRows; ++row) EXPECT_EQ(rowOf(screen, row), "");
  }

  for (const HeadingAt& h : kHeadings) {
    const console::ScreenModel& screen = pages[static_cast<std::size_t>(h.page - 1)];
    EXPECT_EQ(rowOf(screen, h.row), h.text) << "page " << h.page;
    EXPECT_EQ(screen.at(h.row, 3).color, kHeadingColor) << "page " << h.page;
  }

  for (const ColouredWord& w : kColouredWords) {
    const console::ScreenModel& screen = pages[static_cast<std::size_t>(w.page - 1)];
    int found = 0;
    for (int row = 1; row <= console::kScrollRows; ++row) {
      const std::string text = screen.rowText(row);
      const std::size_t at = text.find(w.word);
      if (at == std::string::npos) continue;
      const int column = static_cast<int>(at) + 1;
      if (screen.at(row, column).color != w.color) continue;
      ++found;
      for (int i = 0; i < static_cast<int>(std::string_view(w.word).size()); ++i) {
        EXPECT_EQ(screen.at(row, column + i).color, w.color) << w.word;
      }
      EXPECT_EQ(screen.at(row, column - 2).color, kBodyColor) << w.word;
      EXPECT_EQ(screen.at(row, column + static_cast<int>(std::string_view(w.word).size())).color,
                kBodyColor)
          << w.word;
    }
    EXPECT_EQ(found, 1) << w.word << " on page " << w.page;
  }
}

TEST(ReadMePages, ContentTheOutlineFixes) {
  ReadMeRun run("\n\n\n\n\n\n\n\n");
  const auto& pages = run.terminal->snapshots();
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(kPageCount));
  const auto pageText = [&](int p) {
    std::string text;
    for (int row = 1; row <= console::kScrollRows; ++row) {
      text += rowOf(pages[static_cast<std::size_t>(p - 1)], row) + "\n";
    }
    return text;
  };
  // The canon this program reads: its size and range, and what it was
  // computed from (not the analytic theories).
  EXPECT_NE(pageText(1).find("14459"), std::string::npos);
  EXPECT_NE(pageText(1).find("-1999"), std::string::npos);
  EXPECT_NE(pageText(2).find("DE431"), std::string::npos);
  EXPECT_NE(pageText(2).find("Swiss"), std::string::npos);
  for (int p = 1; p <= kPageCount; ++p) {
    EXPECT_EQ(pageText(p).find("VSOP"), std::string::npos) << p;
    EXPECT_EQ(pageText(p).find("ELP"), std::string::npos) << p;
  }
  // The four options on four rows indented by four blanks.
  const console::ScreenModel& page2 = pages[1];
  for (int option = 1; option <= 4; ++option) {
    EXPECT_TRUE(rowOf(page2, 18 + option).starts_with("    " + std::to_string(option) + " - "))
        << option;
  }
  EXPECT_TRUE(rowOf(pages[4], 17).starts_with("  IMPORTANT. -- "));
  EXPECT_NE(pageText(6).find("Babylon, Nineveh and Uxmal"), std::string::npos);
  EXPECT_NE(pageText(8).find("\n       T1 = 23:33  and  Tm = 01:19.\n"), std::string::npos);
}

TEST(ReadMePages, EndsOnAClearedScreenInColourSeven) {
  for (bool interactive : {true, false}) {
    // Text typed before Enter changes nothing.
    ReadMeRun plain("\n\n\n\n\n\n\n\n", interactive);
    ReadMeRun typed("abc\n1\nq\n\n\n\n\nxyz\n", interactive);
    for (const ReadMeRun* run : {&plain, &typed}) {
      const console::ScreenModel& screen = run->console->screen();
      for (int row = 1; row <= console::kRows; ++row) EXPECT_EQ(rowOf(screen, row), "");
      EXPECT_EQ(screen.cursorRow, 1);
      EXPECT_EQ(screen.cursorColumn, 1);
      EXPECT_EQ(run->console->color(), 7);
      EXPECT_EQ(run->terminal->clearCount(), kPageCount + 1);
    }
    ASSERT_EQ(typed.terminal->snapshots().size(), plain.terminal->snapshots().size());
    for (std::size_t p = 0; p < plain.terminal->snapshots().size(); ++p) {
      for (int row = 1; row <= console::kRows; ++row) {
        EXPECT_EQ(typed.terminal->snapshots()[p].rowText(row),
                  plain.terminal->snapshots()[p].rowText(row));
      }
    }
  }
}

TEST(ReadMePages, EveryRowOfTheTextFitsSeventySixColumns) {
  std::size_t longest = 0;
  for (const Page& page : readMePages()) {
    for (const PageRow& row : page.rows) {
      const std::size_t length = row.text.size() + row.word.size() + row.rest.size();
      longest = std::max(longest, length);
      EXPECT_LE(length, 76u) << row.text << row.word << row.rest;
    }
  }
  std::printf("longest read-me row: %zu characters\n", longest);
}

}  // namespace
}  // namespace umbrarium::readme
