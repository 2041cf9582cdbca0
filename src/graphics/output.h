// A picture as the bytes a terminal is sent: rendered at the target's own
// resolution and encoded for it, nothing resampled.
#pragma once

#include <string>

#include "graphics/cells.h"
#include "graphics/detect.h"
#include "graphics/picture.h"

namespace umbrarium::graphics {

// Cells of the text area the picture may cover, from the top left.
inline constexpr int kPictureColumns = 80;
inline constexpr int kPictureRows = 24;

// The image id of the Kitty picture, used again to remove it.
inline constexpr int kKittyPictureId = 1867;

struct PictureTarget {
  PictureFormat format = PictureFormat::Cells;
  // The window's text area in pixels and in cells; pixels 0 when unknown.
  int areaWidth = 0;
  int areaHeight = 0;
  int windowColumns = kPictureColumns;
  int windowRows = kPictureRows + 1;
  // The largest Sixel image the terminal shows; 0 when not told. A larger
  // one is not shown at all by xterm.
  int sixelMaxWidth = 0;
  int sixelMaxHeight = 0;
};

struct PixelSize {
  int width = kReferenceWidth;
  int height = kReferenceHeight;
};

// The largest picture drawn, whatever the terminal claims: 4096 pixels
// across and 16 megapixels. At 4:3 the width is the cap that binds: 4096 x
// 3072 pixels, 12.6 megapixels (the world map's band 4096 x 2048 of them).
inline constexpr int kMaxPictureWidth = 4096;
inline constexpr long long kMaxPicturePixels = 16LL * 1024 * 1024;
static_assert(static_cast<long long>(kMaxPictureWidth) * (kMaxPictureWidth * 3 / 4) <=
              kMaxPicturePixels);

// The largest 4:3 size (width a multiple of 4) within `width` x `height`
// pixels and within the caps above; 640 x 480 when either is unknown (0).
PixelSize fitPicture(int width, int height);

// The pixel size of the picture for a target: fitted to its first 80
// columns and 24 rows, at most the caps, and for Sixel within the largest
// image the terminal shows (at least 4 x 3 pixels).
PixelSize picturePixelSize(const PictureTarget& target);

// The bytes that show the picture from row 1, column 1: a Kitty image (the
// cursor does not move), a Sixel image drawn in Sixel display mode so that
// it never scrolls the screen, or the braille or stroke picture on rows 1
// to 24.
std::string pictureOutput(const Picture& picture, const PictureTarget& target);

// The bytes that take a shown picture off the screen before the screen is
// cleared (a Kitty image stays otherwise); empty for the other formats.
std::string pictureRemoval(const PictureTarget& target);

}  // namespace umbrarium::graphics
