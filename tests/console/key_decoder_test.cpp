#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/detect.h"

namespace umbrarium::console {
namespace {

// The inputs as the console sees them, one word each: the key it acts on
// ('x' for a character, its code page 437 byte in hex beyond ASCII, and the
// character itself where the code page lacks it), Suspend for Ctrl-Z, and a
// reply with its bytes (ESC shown as \e).
std::string describe(const std::vector<TerminalInput>& inputs) {
  static const char* const kNames[] = {"Character",  "Enter",     "Backspace", "Delete",
                                       "Left",       "Right",     "Home",      "End",
                                       "EndOfInput", "Interrupt", "Other"};
  std::string text;
  for (const TerminalInput& input : inputs) {
    if (!text.empty()) text += ' ';
    if (input.kind == TerminalInput::Kind::Suspend) {
      text += "Suspend";
    } else if (input.kind == TerminalInput::Kind::Reply) {
      text += "reply(";
      for (const char c : input.reply) text += c == '\x1b' ? std::string("\\e") : std::string(1, c);
      text += ')';
    } else if (input.key.code != KeyCode::Character) {
      text += kNames[static_cast<int>(input.key.code)];
    } else if (input.key.beyondCodePage != 0) {
      char code[16];
      std::snprintf(code, sizeof code, "'?'U+%04X",
                    static_cast<unsigned>(input.key.beyondCodePage));
      text += code;
    } else if (static_cast<unsigned char>(input.key.character) >= 0x80) {
      char code[16];
      std::snprintf(code, sizeof code, "'\\x%02X'",
                    static_cast<unsigned>(static_cast<unsigned char>(input.key.character)));
      text += code;
    } else {
      text += '\'' + std::string(1, input.key.character) + '\'';
    }
  }
  return text;
}

void append(std::vector<TerminalInput>& to, std::vector<TerminalInput> inputs) {
  to.insert(to.end(), inputs.begin(), inputs.end());
}

struct Arrivals {
  std::vector<std::string> reads;  // what each read brings, cut as given
  HeldInput held = HeldInput::Nothing;
  std::vector<TerminalInput> inputs;  // with what was held flushed at the end
};

// Feeds the arrivals, each in the given pieces; between two arrivals the
// reader's wait passed (what is held is flushed).
Arrivals feed(const std::vector<std::vector<std::string>>& arrivals) {
  Arrivals result;
  KeyDecoder decoder;
  for (std::size_t a = 0; a < arrivals.size(); ++a) {
    if (a > 0) append(result.inputs, flushHeldInput(decoder));
    for (const std::string& piece : arrivals[a]) append(result.inputs, decodeInput(decoder, piece));
  }
  result.held = heldInput(decoder);
  append(result.inputs, flushHeldInput(decoder));
  EXPECT_EQ(heldInput(decoder), HeldInput::Nothing);
  return result;
}

// What xterm, VT220, rxvt, the Linux console and kitty send, and the
// replies to the picture queries among the keys: each fed whole, cut at
// every byte, and a byte at a time, gives the same keys. `arrivals` are
// read apart, the reader's wait for the rest of a sequence passing between
// them; `held` is what waits at the end for the next bytes, before the
// reader's wait passes.
TEST(KeyDecoder, KeysAndRepliesAsTerminalsSendThemWholeOrCut) {
  using H = HeldInput;
  struct Case {
    const char* what;
    std::vector<std::string> arrivals;
    const char* keys;
    HeldInput held = H::Nothing;
  };
  const Case cases[] = {
      // Single bytes.
      {"typed characters and Enter (CR or LF)", {"7a \r\n"}, "'7' 'a' ' ' Enter Enter"},
      {"Backspace as DEL and as BS", {"\x7f\x08"}, "Backspace Backspace"},
      {"Ctrl-C, Ctrl-D, Ctrl-Z", {"\x03\x04\x1a"}, "Interrupt EndOfInput Suspend"},
      {"Tab and other control keys", {std::string("\t\x01\x00", 3)}, "Other Other Other"},
      // xterm.
      {"xterm arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, "Other Other Right Left"},
      {"xterm arrows, cursor key mode", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, "Other Other Right Left"},
      {"xterm Home and End", {"\x1b[H\x1b[F\x1bOH\x1bOF"}, "Home End Home End"},
      {"xterm keys with modifiers",
       {"\x1b[1;5C\x1b[1;3D\x1b[1;2H\x1b[3;5~"},
       "Right Left Home Delete"},
      {"xterm Delete, Insert, Page Up and Down",
       {"\x1b[3~\x1b[2~\x1b[5~\x1b[6~"},
       "Delete Other Other Other"},
      {"xterm F1 to F4 and Shift-F1",
       {"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[1;2P"},
       "Other Other Other Other Other"},
      {"xterm F5, F6, F12", {"\x1b[15~\x1b[17~\x1b[24~"}, "Other Other Other"},
      {"Alt with a key: the key stays",
       {"\x1bx\x1b\x7f\x1b\r\x1b\x1b[C"},
       "Other 'x' Other Backspace Other Enter Other Right"},
      {"Escape alone waits", {"\x1b"}, "Other", H::PossibleReply},
      {"Escape, then a bracket and C typed after the wait", {"\x1b", "[C"}, "Other '[' 'C'"},
      // VT220, rxvt.
      {"VT220 Find, Select, Remove", {"\x1b[1~\x1b[4~\x1b[3~"}, "Home End Delete"},
      {"VT220 F6 and Help", {"\x1b[17~\x1b[28~"}, "Other Other"},
      {"rxvt Home and End", {"\x1b[7~\x1b[8~"}, "Home End"},
      {"rxvt F1, Shift-Up, Ctrl-Right", {"\x1b[11~\x1b[a\x1bOc"}, "Other Other Other"},
      {"rxvt Shift-Delete waits for a final byte", {"\x1b[3$"}, "Other", H::PossibleReply},
      // The Linux console.
      {"Linux console F1 to F5",
       {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       "Other Other Other Other Other"},
      {"Linux console F1 before a key", {"\x1b[[Ax"}, "Other 'x'"},
      {"Linux console Home, End, Delete", {"\x1b[1~\x1b[4~\x1b[3~"}, "Home End Delete"},
      // kitty, when its keys come as CSI u.
      {"kitty every key as a code",
       {"\x1b[49u\x1b[13u\x1b[127u\x1b[27u\x1b[9u"},
       "'1' Enter Backspace Other Other"},
      {"kitty keypad keys",
       {"\x1b[57414u\x1b[57417u\x1b[57418u\x1b[57423u\x1b[57424u\x1b[57426u"},
       "Enter Left Right Home End Delete"},
      {"kitty Ctrl-C, Ctrl-D, Ctrl-Z",
       {"\x1b[99;5u\x1b[100;5u\x1b[122;133u"},
       "Interrupt EndOfInput Suspend"},
      {"kitty Shift-A with and without its text", {"\x1b[97;2;65u\x1b[97:65;2u"}, "'A' Other"},
      {"kitty Ctrl-Shift-I, Pause, F13",
       {"\x1b[105;6u\x1b[57362u\x1b[57376u"},
       "Other Other Other"},
      {"kitty keys released do nothing, a repeat counts",
       {"\x1b[13;1:3u\x1b[1;1:3C\x1b[1;1:2C\x1b[3;1:3~"},
       "Right"},
      // UTF-8.
      {"characters in and beyond code page 437",
       {"\xc3\xa9\xe6\x9d\xb1\xf0\x9f\x8c\x91"},
       "'\\x82' '?'U+6771 '?'U+1F311"},
      {"bytes that are no character cost only themselves",
       {"\xff\xc3x\xc2\x85\xe2\x82"},
       "Other Other 'x' Other Other",
       H::KeySequence},
      {"a character cut by the wait", {"\xc3", "\xa9"}, "Other Other"},
      // Replies to the picture queries, among keys.
      {"kitty's replies",
       {"\x1b_Gi=31;OK\x1b\\\x1b[4;800;1280t\x1b[?62;22c"},
       "reply(\\e_Gi=31;OK\\e\\) reply(\\e[4;800;1280t) reply(\\e[?62;22c)"},
      {"xterm's replies with its largest Sixel image",
       {"\x1b[4;829;1364t\x1b[?2;0;1000;825S\x1b[?63;1;2;4;6;9;15;22c"},
       "reply(\\e[4;829;1364t) reply(\\e[?2;0;1000;825S) reply(\\e[?63;1;2;4;6;9;15;22c)"},
      {"keys around a reply", {"3\r\x1b[?62;4c\x1b[Dx"}, "'3' Enter reply(\\e[?62;4c) Left 'x'"},
      {"keys around a Kitty error",
       {"1\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\2"},
       "'1' reply(\\e_Gi=31;ENOTSUPPORTED:x\\e\\) '2'"},
      {"replies to queries never sent are keys ignored",
       {"\x1b[6;16;8t\x1b[>1;10;0c"},
       "Other Other"},
      {"a reply cut off waits for its rest", {"\x1b[?62;4"}, "Other", H::PossibleReply},
      {"Alt with _ is no reply", {"\x1b_x"}, "Other '_' 'x'"},
      {"a Kitty reply cut off and given up",
       {"\x1b_Gi=31;O", "\r"},
       "Other '_' 'G' 'i' '=' '3' '1' ';' 'O' Enter"},
      {"a sequence with too many parameters",
       {"\x1b[" + std::string(65, '1') + "C"},
       "Other '1' 'C'"},
      {"a sequence broken by a control key", {"\x1b[1\r"}, "Other Enter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::string>> whole;
    for (const std::string& read : c.arrivals) whole.push_back({read});
    const Arrivals fed = feed(whole);
    EXPECT_EQ(describe(fed.inputs), c.keys);
    EXPECT_EQ(fed.held, c.held);
    // Every reply is one whole reply where the terminal's replies are read.
    for (const TerminalInput& input : fed.inputs) {
      if (input.kind != TerminalInput::Kind::Reply) continue;
      std::string bytes = input.reply;
      graphics::TerminalReplies replies;
      EXPECT_EQ(graphics::takeReplies(bytes, replies), 0u);
      EXPECT_EQ(bytes, "") << describe({input});
    }

    // Cut at every byte of each read, and a byte at a time.
    for (std::size_t a = 0; a < c.arrivals.size(); ++a) {
      for (std::size_t cut = 1; cut < c.arrivals[a].size(); ++cut) {
        std::vector<std::vector<std::string>> cutOnce = whole;
        cutOnce[a] = {c.arrivals[a].substr(0, cut), c.arrivals[a].substr(cut)};
        const Arrivals fedCut = feed(cutOnce);
        EXPECT_EQ(describe(fedCut.inputs), c.keys) << "cut at byte " << cut << " of read " << a;
        EXPECT_EQ(fedCut.held, c.held) << "cut at byte " << cut << " of read " << a;
      }
    }
    std::vector<std::vector<std::string>> bytes;
    for (const std::string& read : c.arrivals) {
      bytes.emplace_back();
      for (const char byte : read) bytes.back().emplace_back(1, byte);
    }
    EXPECT_EQ(describe(feed(bytes).inputs), c.keys) << "a byte at a time";
  }
}

// What waits for more bytes stays short: an unfinished Kitty reply is given
// up at kLongestReply bytes, its ESC a key and the rest read anew.
TEST(KeyDecoder, AnUnendedReplyIsGivenUpAtItsLongest) {
  KeyDecoder decoder;
  const std::string unended = "\x1b_G" + std::string(kLongestReply, 'a');
  std::vector<TerminalInput> inputs;
  for (const char byte : unended) {
    append(inputs, decodeInput(decoder, std::string(1, byte)));
    ASSERT_LT(decoder.held.size(), kLongestReply);
  }
  EXPECT_EQ(heldInput(decoder), HeldInput::Nothing);
  ASSERT_EQ(inputs.size(), unended.size());
  EXPECT_EQ(describe({inputs[0], inputs[1], inputs[2], inputs[3]}), "Other '_' 'G' 'a'");
}

}  // namespace
}  // namespace umbrarium::console
