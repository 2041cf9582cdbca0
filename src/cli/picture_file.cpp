#include "cli/picture_file.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <charconv>
#include <system_error>

#include "cli/errors.h"
#include "files/atomic_file.h"
#include "graphics/png_image.h"
#include "graphics/raster.h"
#include "graphics/svg_image.h"

namespace umbrarium::cli {

namespace {

constexpr int kSmallestSide = 16;  // pixels

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

PictureFileFormat pictureFileFormat(const std::string& option, const std::string& path) {
  const std::string name = lowerCase(std::filesystem::path(path).filename().string());
  if (endsWith(name, ".png")) return PictureFileFormat::Png;
  if (endsWith(name, ".svg")) return PictureFileFormat::Svg;
  throw ArgumentError("invalid " + option + " " + quotedArgument(path) +
                      ": expected a file name ending in .png or .svg");
}

graphics::PixelSize pictureSizeArgument(const std::string& text, graphics::PixelSize defaultSize) {
  if (text.empty()) return defaultSize;
  const auto refuse = [&]() {
    throw ArgumentError("invalid --size " + quotedArgument(text) +
                        ": expected WIDTHxHEIGHT in pixels, such as " + "1920x1080, each from " +
                        std::to_string(kSmallestSide) + " to " +
                        std::to_string(graphics::kMaxPictureWidth));
  };
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string::npos) refuse();
  graphics::PixelSize size;
  const char* first = text.data();
  const char* middle = text.data() + cross;
  const char* last = text.data() + text.size();
  const auto width = std::from_chars(first, middle, size.width);
  const auto height = std::from_chars(middle + 1, last, size.height);
  if (width.ec != std::errc{} || width.ptr != middle || height.ec != std::errc{} ||
      height.ptr != last || first == middle || middle + 1 == last) {
    refuse();
  }
  if (size.width < kSmallestSide || size.height < kSmallestSide ||
      size.width > graphics::kMaxPictureWidth || size.height > graphics::kMaxPictureWidth ||
      static_cast<long long>(size.width) * size.height > graphics::kMaxPicturePixels) {
    refuse();
  }
  return size;
}

graphics::PixelSize mapSizeArgument(const std::string& text, graphics::PixelSize defaultSize) {
  const graphics::PixelSize size = pictureSizeArgument(text, defaultSize);
  if (3L * size.width < 4L * size.height) {
    throw ArgumentError("invalid --size " + quotedArgument(text) +
                        ": expected a map at least as wide as 4:3, such as 1920x1080 or 1280x960");
  }
  return size;
}

std::string pictureFileBytes(const graphics::Picture& picture, graphics::PixelSize size,
                             PictureFileFormat format) {
  if (format == PictureFileFormat::Svg) {
    return graphics::svgImage(picture, size.width, size.height);
  }
  return graphics::pngImage(graphics::rasterise(picture, size.width, size.height));
}

void writePictureFile(const std::filesystem::path& path, const std::string& bytes) {
  try {
    files::AtomicFile file(path);
    file.write(bytes);
    file.commit();
  } catch (const std::system_error& error) {
    throw QueryFailed("cannot write " + path.string() + ": " + error.code().message());
  }
}

void widenToShape(graphics::Picture& picture, graphics::PixelSize size) {
  const graphics::WorldWindow window = picture.window();
  const double width = window.right - window.left, height = window.top - window.bottom;
  const double shape = static_cast<double>(size.width) / size.height;
  const double middleX = (window.left + window.right) / 2;
  const double middleY = (window.bottom + window.top) / 2;
  if (std::abs(width) / std::abs(height) < shape) {
    const double half = width / 2 * (shape * std::abs(height) / std::abs(width));
    picture.setWorldWindow(middleX - half, window.bottom, middleX + half, window.top);
  } else {
    const double half = height / 2 * (std::abs(width) / shape / std::abs(height));
    picture.setWorldWindow(window.left, middleY - half, window.right, middleY + half);
  }
}

}  // namespace umbrarium::cli
