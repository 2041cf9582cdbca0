// What a terminal sends on standard input, decoded: the keys typed (plain
// bytes, UTF-8 characters, the escape sequences of editing keys) and the
// terminal's replies to the picture queries (graphics/detect.h), which
// arrive mixed with the keys.
//
// The decoder is fed the bytes as they are read, in pieces of any size: a
// sequence cut between two reads is held until the rest arrives. Whether
// the held bytes are still to be completed is the reader's to judge, after
// its own wait (a lone ESC is the Escape key only once nothing follows it):
// flushHeldInput then turns them into keys. Nothing here reads or waits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace umbrarium::console {

// One thing the terminal sent.
struct TerminalInput {
  enum class Kind {
    Key,      // `key`: what the console acts on while an answer is typed
    Suspend,  // Ctrl-Z: the program is suspended like any full-screen program
    Reply,    // `reply`: a reply to a query, ESC to its last byte
  };
  Kind kind = Kind::Key;
  Key key;
  std::string reply;
};

// The bytes held at the end of what was fed.
enum class HeldInput {
  Nothing,
  KeySequence,    // the start of a key's sequence or of a UTF-8 character
  PossibleReply,  // ESC, ESC [ with parameters, or ESC _ G ...: a reply's
                  // start, or a key's
};

// The longest reply kept waiting for its end, ESC to ST (a Kitty graphics
// reply); and the most parameter bytes of a sequence after ESC [ or ESC O.
// Longer bytes are no reply and no key.
inline constexpr std::size_t kLongestReply = 512;
inline constexpr std::size_t kMostParameterBytes = 64;

struct KeyDecoder {
  std::string held;  // an unfinished sequence, fewer than kLongestReply bytes
};

// The keys and replies in `bytes`, read after everything fed before, in
// their order. Keys that arrive whole come out at once; an unfinished
// sequence at the end is held for the next bytes.
std::vector<TerminalInput> decodeInput(KeyDecoder& decoder, std::string_view bytes);

// What is held, if anything: the reader waits for more (without limit for a
// reply it asked for, briefly for a key) before it flushes.
HeldInput heldInput(const KeyDecoder& decoder);

// No more bytes will come soon: what is held is decoded as it stands (a lone
// ESC is the Escape key, an unfinished sequence one key the console ignores)
// and nothing is held any more.
std::vector<TerminalInput> flushHeldInput(KeyDecoder& decoder);

}  // namespace umbrarium::console
