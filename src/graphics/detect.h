// What a terminal can show, asked with one round of queries and read from
// its replies.
#pragma once

#include <string>
#include <string_view>

namespace umbrarium::graphics {

// The queries, sent together in this order: the Kitty graphics query (a 1 x 1
// RGB image that is checked and not stored, id 31), the text area's size in
// pixels (ESC [ 14 t), the largest Sixel image the terminal shows
// (XTSMGRAPHICS, ESC [ ? 2 ; 1 ; 0 S), and the primary device attributes
// (ESC [ c), which every terminal answers, so that its reply ends the wait.
inline constexpr std::string_view kCapabilityQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[?2;1;0S\x1b[c";
// The text area and the device attributes alone, for the Linux console: it
// has no Kitty graphics and would print that query's text, and it shows no
// Sixel image, so the largest one is not asked either.
inline constexpr std::string_view kCapabilityQueriesWithoutKitty = "\x1b[14t\x1b[c";
// The largest Sixel image alone, asked again when the window is resized
// (xterm's answer is at most its text area).
inline constexpr std::string_view kSixelLimitQuery = "\x1b[?2;1;0S";

struct TerminalReplies {
  bool kittyGraphics = false;  // the Kitty query was answered OK
  bool sixel = false;          // the device attributes list 4
  int areaWidth = 0;           // the text area in pixels; 0 when not told
  int areaHeight = 0;
  bool complete = false;  // the device attributes arrived: nothing more will
  int sixelMaxWidth = 0;  // the largest Sixel image in pixels; 0 when not told
  int sixelMaxHeight = 0;
};

// Takes every complete reply to the queries out of `input` (bytes read from
// the terminal, mixed with typed keys) and notes what it says; the keys stay
// in `input` in their order. A reply cut off at the end of `input` is left
// there whole, to be completed by the next read: the result is the number
// of such bytes at the end of `input` (0 when none).
std::size_t takeReplies(std::string& input, TerminalReplies& replies);

// A Kitty image, a Sixel image, the braille picture in text cells, or the
// ASCII strokes in text cells.
enum class PictureFormat { Kitty, Sixel, Cells, Strokes };

// Kitty where it is offered, else Sixel, else the braille picture, or the
// strokes on a terminal whose font has no braille patterns.
PictureFormat chooseFormat(const TerminalReplies& replies, bool brailleGlyphs = true);

}  // namespace umbrarium::graphics
