// Pictures written to files: PNG or SVG by the name's extension, at a size
// typed as WIDTHxHEIGHT, written to the side and renamed into place.
#pragma once

#include <filesystem>
#include <string>

#include "graphics/output.h"
#include "graphics/picture.h"

namespace umbrarium::cli {

enum class PictureFileFormat { Png, Svg };

// The format of a file name ending in .png or .svg (any case); an
// ArgumentError naming `option` otherwise.
PictureFileFormat pictureFileFormat(const std::string& option, const std::string& path);

// WIDTHxHEIGHT in pixels, each from 16 and within the pictures' caps
// (graphics/output.h); `defaultSize` when empty, an ArgumentError otherwise.
graphics::PixelSize pictureSizeArgument(const std::string& text, graphics::PixelSize defaultSize);

// The size of a world map: as pictureSizeArgument, and at least as wide as
// 4:3, the shape the map's layout is made for (its labels stand on a grid
// of 80 columns and 30 rows over the whole picture, the map across its
// whole width at 4:3); an ArgumentError for a narrower shape.
graphics::PixelSize mapSizeArgument(const std::string& text, graphics::PixelSize defaultSize);

// The picture rendered at `size` and encoded, as the file's bytes.
std::string pictureFileBytes(const graphics::Picture& picture, graphics::PixelSize size,
                             PictureFileFormat format);

// Writes the bytes through an atomic file: the file is the whole picture or
// stays as it was. A failure is a QueryFailed with the system's reason.
void writePictureFile(const std::filesystem::path& path, const std::string& bytes);

// A picture's world window widened across or up, about its middle, to the
// shape of `size`, so that a 4:3 picture keeps its proportions on another
// shape.
void widenToShape(graphics::Picture& picture, graphics::PixelSize size);

}  // namespace umbrarium::cli
