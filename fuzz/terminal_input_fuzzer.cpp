// Fuzz target: any bytes as what a terminal sends on standard input, typed
// keys and replies to the picture queries mixed, decoded as the terminal
// front end decodes them. The first byte gives the size of the pieces they
// arrive in (1 to 16 bytes, or 0 for all at once), and whether the reader's
// wait for the rest of a key's sequence passes after each piece (bit 7);
// the rest is the input. Checked: however the bytes are cut, they give the
// same keys and replies; what is held for more bytes stays short and is
// the start of a sequence; every reply is one whole reply where the
// replies are read (graphics/detect.h); every character is printable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "graphics/detect.h"

namespace console = umbrarium::console;
namespace graphics = umbrarium::graphics;

namespace {

bool same(const console::TerminalInput& a, const console::TerminalInput& b) {
  return a.kind == b.kind && a.key.code == b.key.code && a.key.character == b.key.character &&
         a.key.beyondCodePage == b.key.beyondCodePage && a.reply == b.reply;
}

void check(const std::vector<console::TerminalInput>& inputs) {
  for (const console::TerminalInput& input : inputs) {
    if (input.kind == console::TerminalInput::Kind::Reply) {
      std::string bytes = input.reply;
      graphics::TerminalReplies replies;
      if (bytes.empty() || bytes[0] != '\x1b' || bytes.size() > console::kLongestReply) {
        __builtin_trap();
      }
      if (graphics::takeReplies(bytes, replies) != 0 || !bytes.empty()) __builtin_trap();
    } else if (input.kind == console::TerminalInput::Kind::Key &&
               input.key.code == console::KeyCode::Character) {
      const auto code = static_cast<unsigned char>(input.key.character);
      if (code < 0x20 || code == 0x7F) __builtin_trap();
      if (input.key.beyondCodePage != 0 && input.key.character != '?') __builtin_trap();
    }
  }
}

// What waits for more bytes: shorter than the longest reply, and nothing
// but the start of an escape sequence or of a UTF-8 character.
void checkHeld(const console::KeyDecoder& decoder) {
  const std::string& held = decoder.held;
  const console::HeldInput kind = console::heldInput(decoder);
  if (held.size() >= console::kLongestReply) __builtin_trap();
  if ((kind == console::HeldInput::Nothing) != held.empty()) __builtin_trap();
  if (!held.empty() && held[0] != '\x1b' && static_cast<unsigned char>(held[0]) < 0xC2) {
    __builtin_trap();
  }
}

// The inputs of the bytes in pieces of `pieceSize`, flushed at the end, and
// after every piece when `waitPasses`.
std::vector<console::TerminalInput> decode(std::string_view stream, std::size_t pieceSize,
                                           bool waitPasses) {
  console::KeyDecoder decoder;
  std::vector<console::TerminalInput> inputs;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    for (auto& input : console::decodeInput(decoder, stream.substr(at, pieceSize))) {
      inputs.push_back(std::move(input));
    }
    checkHeld(decoder);
    if (waitPasses) {
      for (auto& input : console::flushHeldInput(decoder)) inputs.push_back(std::move(input));
    }
  }
  for (auto& input : console::flushHeldInput(decoder)) inputs.push_back(std::move(input));
  if (!decoder.held.empty()) __builtin_trap();
  check(inputs);
  return inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t pieceSize =
      (data[0] & 0x7F) % 17 == 0 ? stream.size() + 1 : (data[0] & 0x7F) % 17;
  const bool waitPasses = (data[0] & 0x80) != 0;

  const std::vector<console::TerminalInput> whole = decode(stream, stream.size() + 1, false);
  const std::vector<console::TerminalInput> cut = decode(stream, pieceSize, false);
  if (cut.size() != whole.size()) __builtin_trap();
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (!same(whole[i], cut[i])) __builtin_trap();
  }
  if (waitPasses) decode(stream, pieceSize, true);
  return 0;
}
