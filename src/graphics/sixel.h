// Sixel graphics: a raster as one device control string.
#pragma once

#include <string>

#include "graphics/raster.h"

namespace umbrarium::graphics {

// The raster as one Sixel image, from ESC P to ESC \, at its own size: raster
// attributes with the size, one colour register per palette colour (in
// percent), then six-pixel bands, each colour of a band in runs (!n), its
// trailing empty columns left out.
std::string sixelImage(const Raster& raster);

}  // namespace umbrarium::graphics
