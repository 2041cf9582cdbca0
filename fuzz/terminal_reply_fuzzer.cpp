// Fuzz target: any bytes as what a terminal sends back while the program
// waits for the replies to its queries, replies and typed keys mixed, read
// in pieces. The first byte gives the size of the pieces (1 to 16 bytes, or
// 0 for all at once); the rest is the input. After every piece the replies
// are taken out as the terminal front end takes them, and the picture's
// size for what they claim stays within the caps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/detect.h"
#include "graphics/output.h"

namespace graphics = umbrarium::graphics;

namespace {

// The size of the picture for the replies so far in a window of 80 x 25
// cells: a multiple of 4 across, 4:3, within the caps, and a Sixel picture
// within the largest image the terminal told (when that is 4 x 3 or more).
void checkPictureSize(const graphics::TerminalReplies& replies) {
  if (replies.areaWidth < 0 || replies.areaHeight < 0) __builtin_trap();
  if ((replies.areaWidth == 0) != (replies.areaHeight == 0)) __builtin_trap();
  if (replies.sixelMaxWidth < 0 || replies.sixelMaxHeight < 0) __builtin_trap();
  if ((replies.sixelMaxWidth == 0) != (replies.sixelMaxHeight == 0)) __builtin_trap();
  graphics::PictureTarget target;
  target.format = graphics::chooseFormat(replies);
  target.areaWidth = replies.areaWidth;
  target.areaHeight = replies.areaHeight;
  target.sixelMaxWidth = replies.sixelMaxWidth;
  target.sixelMaxHeight = replies.sixelMaxHeight;
  const graphics::PixelSize size = graphics::picturePixelSize(target);
  if (size.width < 4 || size.width > graphics::kMaxPictureWidth || size.width % 4 != 0 ||
      size.height != size.width * 3 / 4 ||
      static_cast<long long>(size.width) * size.height > graphics::kMaxPicturePixels) {
    __builtin_trap();
  }
  if (target.format == graphics::PictureFormat::Sixel && replies.sixelMaxWidth >= 4 &&
      replies.sixelMaxHeight >= 3 &&
      (size.width > replies.sixelMaxWidth || size.height > replies.sixelMaxHeight)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pieceSize = data[0] % 17 == 0 ? size : data[0] % 17;
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  graphics::TerminalReplies replies;
  std::string input;  // what the front end holds: keys, and a reply's start
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    input.append(stream, at, pieceSize);
    const std::size_t pending = graphics::takeReplies(input, replies);
    // What may begin a reply is the end of the input, from an ESC, and
    // never longer than the longest reply kept waiting.
    if (pending > input.size() || pending > 512) __builtin_trap();
    if (pending > 0 && input[input.size() - pending] != '\x1b') __builtin_trap();
    checkPictureSize(replies);
  }
  return 0;
}
