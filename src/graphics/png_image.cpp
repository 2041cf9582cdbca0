#include "graphics/png_image.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "graphics/palette.h"

namespace umbrarium::graphics {

namespace {

// libpng reports a failure through its error function, which must not
// return. It leaves with png_longjmp to the setjmp of writeImage, the only
// frame between which and libpng's own frames nothing with a destructor
// lives: the C++ objects (the output, the packed rows, the libpng structures'
// owner) belong to pngImage, which calls writeImage and is never jumped over.
// No exception is thrown through libpng's C frames.

constexpr std::size_t kMessageBytes = 200;

// The error function: keeps libpng's message (error_ptr is a buffer of
// kMessageBytes) and jumps back to writeImage.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* buffer = static_cast<char*>(png_get_error_ptr(png));
  if (buffer != nullptr) {
    std::strncpy(buffer, message != nullptr ? message : "unknown error", kMessageBytes - 1);
    buffer[kMessageBytes - 1] = '\0';
  }
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The write function: the bytes are added to the std::string given as the
// io pointer. An allocation failure is caught here and reported to libpng
// once the handler is left, so that the jump leaves no C++ frame unwound.
void appendBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    out->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, "out of memory for the PNG bytes");
}

void flushNothing(png_structp) {}

// Everything that may fail in libpng, behind the one setjmp; the locals are
// plain values and pointers to objects of the caller. False when libpng
// reported an error.
bool writeImage(png_structp png, png_infop info, std::string* out, int width, int height,
                const png_color* palette, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  // Filters do not help palette images; run-length deflate packs the long
  // runs of one colour of a picture as well as the full search, much faster.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// The libpng structures of one image, destroyed with the object.
class PngWriter {
 public:
  explicit PngWriter(char* messageBuffer)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, messageBuffer, onError, onWarning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngWriter() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::string pngImage(const Raster& raster) {
  const int width = raster.width, height = raster.height;
  if (width <= 0 || height <= 0 ||
      raster.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::runtime_error("no picture to write as PNG");
  }

  // Two pixels a byte, the left one in the high half.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 1) / 2;
  std::vector<png_byte> packed(rowBytes * static_cast<std::size_t>(height));
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  const std::uint8_t* pixel = raster.pixels.data();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    png_bytep row = packed.data() + y * rowBytes;
    rows[y] = row;
    std::size_t x = 0;
    for (; x + 1 < static_cast<std::size_t>(width); x += 2, pixel += 2) {
      row[x / 2] = static_cast<png_byte>((pixel[0] & 15) << 4 | (pixel[1] & 15));
    }
    if (x < static_cast<std::size_t>(width)) row[x / 2] = static_cast<png_byte>((*pixel++ & 15) << 4);
  }

  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = png_color{kPalette[i].red, kPalette[i].green, kPalette[i].blue};
  }

  std::string out;
  out.reserve(packed.size() / 8 + 1024);
  std::array<char, kMessageBytes> message{};
  PngWriter writer(message.data());
  if (writer.png() == nullptr || writer.info() == nullptr) {
    throw std::runtime_error("libpng could not start a PNG image");
  }
  if (!writeImage(writer.png(), writer.info(), &out, width, height, palette.data(),
                  rows.data())) {
    throw std::runtime_error(std::string("libpng could not write the PNG image: ") +
                             message.data());
  }
  return out;
}

}  // namespace umbrarium::graphics
