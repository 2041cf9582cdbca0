// Option 5: eight pages of remarks about the program, each ended by a wait
// for the Enter key.
#pragma once

#include <span>
#include <string_view>

namespace umbrarium::console {
class Console;
}

namespace umbrarium::readme {

inline constexpr int kPageCount = 8;
inline constexpr int kHeadingColor = 14;
inline constexpr int kBodyColor = 7;
inline constexpr int kPromptColor = 12;

enum class RowKind { Empty, Heading, Body };

// One row of a page. A body row may show one word in another colour: the row
// is `text`, then `word` in `wordColor`, then `rest`.
struct PageRow {
  RowKind kind = RowKind::Empty;
  std::string_view text;
  std::string_view word;
  int wordColor = kBodyColor;
  std::string_view rest;
};

struct Page {
  std::span<const PageRow> rows;
  std::string_view prompt;
};

// The eight pages, in order.
std::span<const Page> readMePages();

// Option 5: the pages one after the other; after the last one the screen is
// cleared and the colour is 7.
void showReadMePages(console::Console& console);

}  // namespace umbrarium::readme
