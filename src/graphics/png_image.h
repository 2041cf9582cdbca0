// A raster as a PNG file: indexed colour with the 16 colours of the palette.
#pragma once

#include <string>

#include "graphics/raster.h"

namespace umbrarium::graphics {

// The bytes of a PNG file of the raster: colour type 3 (palette), 4 bits per
// pixel, a PLTE chunk of the 16 colours of kPalette, no filter, no
// interlacing, and no chunk that depends on the moment or the machine (no
// time, gamma or text), so that the same raster always gives the same bytes.
// Throws std::runtime_error with libpng's reason when libpng fails.
std::string pngImage(const Raster& raster);

}  // namespace umbrarium::graphics
