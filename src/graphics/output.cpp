#include "graphics/output.h"

#include <algorithm>

#include "graphics/kitty.h"
#include "graphics/raster.h"
#include "graphics/sixel.h"

namespace umbrarium::graphics {

PixelSize fitPicture(int width, int height) {
  if (width <= 0 || height <= 0) return PixelSize{};
  // The width is a multiple of 4, so that the height is a whole 3/4 of it.
  const long long fitted =
      std::min({static_cast<long long>(width), static_cast<long long>(height) * 4 / 3,
                static_cast<long long>(kMaxPictureWidth)}) /
      4 * 4;
  const int capped = static_cast<int>(std::max(fitted, 4LL));
  return PixelSize{capped, capped * 3 / 4};
}

namespace {

// The size for the text area alone.
PixelSize areaPixelSize(const PictureTarget& target) {
  if (target.areaWidth <= 0 || target.areaHeight <= 0 || target.windowColumns <= 0 ||
      target.windowRows <= 0) {
    return PixelSize{};
  }
  const int columns = std::min(target.windowColumns, kPictureColumns);
  const int rows = std::min(target.windowRows, kPictureRows);
  return fitPicture(
      static_cast<int>(static_cast<long long>(target.areaWidth) * columns / target.windowColumns),
      static_cast<int>(static_cast<long long>(target.areaHeight) * rows / target.windowRows));
}

}  // namespace

PixelSize picturePixelSize(const PictureTarget& target) {
  const PixelSize size = areaPixelSize(target);
  if (target.format != PictureFormat::Sixel || target.sixelMaxWidth <= 0 ||
      target.sixelMaxHeight <= 0 ||
      (size.width <= target.sixelMaxWidth && size.height <= target.sixelMaxHeight)) {
    return size;
  }
  return fitPicture(std::min(size.width, target.sixelMaxWidth),
                    std::min(size.height, target.sixelMaxHeight));
}

std::string pictureOutput(const Picture& picture, const PictureTarget& target) {
  switch (target.format) {
    case PictureFormat::Kitty: {
      const PixelSize size = picturePixelSize(target);
      return "\x1b[1;1H" + kittyImage(rasterise(picture, size.width, size.height), kKittyPictureId);
    }
    case PictureFormat::Sixel: {
      const PixelSize size = picturePixelSize(target);
      return "\x1b[?80h\x1b[1;1H" + sixelImage(rasterise(picture, size.width, size.height)) +
             "\x1b[?80l";
    }
    case PictureFormat::Strokes:
      return cellPictureText(strokePicture(picture, kPictureColumns, kPictureRows), 1);
    case PictureFormat::Cells:
      break;
  }
  return cellPictureText(braillePicture(picture, kPictureColumns, kPictureRows), 1);
}

std::string pictureRemoval(const PictureTarget& target) {
  return target.format == PictureFormat::Kitty ? kittyImageRemoval(kKittyPictureId) : std::string();
}

}  // namespace umbrarium::graphics
