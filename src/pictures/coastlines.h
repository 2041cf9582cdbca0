// The coastlines of the world map: Natural Earth's 1:110m land outlines
// (public domain), compiled into the program from data/coastlines.bin, which
// tools/coastlines/regenerate.sh makes.
#pragma once

#include <span>
#include <vector>

#include "sky/visibility.h"

namespace umbrarium::pictures {

using CoastLine = std::vector<sky::GeoPoint>;

// The lines of a coastline file: the 8 bytes "UMCOAST1", the number of lines,
// and for each line its number of points and, for each point, the changes of
// longitude (east positive) and latitude from the previous point (the first
// from 0, 0) in hundredths of a degree. Numbers are LEB128 varints, the
// changes zigzag-encoded. Throws std::runtime_error, naming the fault, for
// bytes that do not follow this layout.
std::vector<CoastLine> decodeCoastlines(std::span<const unsigned char> bytes);

// The built-in coastlines, decoded once.
const std::vector<CoastLine>& coastlines();

}  // namespace umbrarium::pictures
