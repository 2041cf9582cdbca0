// The Kitty graphics protocol: a raster sent as RGB pixels, zlib-compressed,
// in base64 chunks of escape sequences (ESC _ G keys ; payload ESC \).
#pragma once

#include <string>

#include "graphics/raster.h"

namespace umbrarium::graphics {

// The payload is cut into pieces of this many base64 bytes at most.
inline constexpr std::size_t kKittyChunkBytes = 4096;

// The raster shown at once at the cursor, one image pixel per screen pixel,
// under the image id `id`: a=T, f=24 (RGB), s= and v= the size, o=z (zlib),
// C=1 (the cursor stays where it was), q=2 (no replies), then the chunks,
// m=1 on all but the last. Only the first chunk carries the keys.
std::string kittyImage(const Raster& raster, int id);

// Removes the image `id` from the screen and the terminal's memory.
std::string kittyImageRemoval(int id);

// Base64 (RFC 4648, with padding) of a byte string.
std::string base64(const std::string& bytes);

}  // namespace umbrarium::graphics
