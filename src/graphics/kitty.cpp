#include "graphics/kitty.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "graphics/palette.h"

namespace umbrarium::graphics {

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(value >> 18) & 63];
    out += kDigits[(value >> 12) & 63];
    out += kDigits[(value >> 6) & 63];
    out += kDigits[value & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
    out += kDigits[(value >> 18) & 63];
    out += kDigits[(value >> 12) & 63];
    out += two ? kDigits[(value >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string kittyImage(const Raster& raster, int id) {
  std::string rgb(raster.pixels.size() * 3, '\0');
  for (std::size_t i = 0; i < raster.pixels.size(); ++i) {
    const Rgb& color = kPalette[raster.pixels[i] & 15];
    rgb[3 * i] = static_cast<char>(color.red);
    rgb[3 * i + 1] = static_cast<char>(color.green);
    rgb[3 * i + 2] = static_cast<char>(color.blue);
  }
  // Run-length deflate: the picture is mostly long runs of one colour, which
  // it packs as well as the full search at a fraction of the time.
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  std::string compressed(deflateBound(&stream, static_cast<uLong>(rgb.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(rgb.data());
  stream.avail_in = static_cast<uInt>(rgb.size());
  stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
  stream.avail_out = static_cast<uInt>(compressed.size());
  const int result = deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("zlib could not compress the picture");
  const std::string payload = base64(compressed);

  std::string out;
  out.reserve(payload.size() + payload.size() / kKittyChunkBytes * 16 + 96);
  std::size_t position = 0;
  bool first = true;
  do {
    const std::size_t length = std::min(kKittyChunkBytes, payload.size() - position);
    const bool last = position + length == payload.size();
    out += "\x1b_G";
    if (first) {
      out += "a=T,f=24,o=z,s=" + std::to_string(raster.width) +
             ",v=" + std::to_string(raster.height) + ",i=" + std::to_string(id) + ",C=1,q=2,";
    }
    out += last ? "m=0;" : "m=1;";
    out.append(payload, position, length);
    out += "\x1b\\";
    position += length;
    first = false;
  } while (position < payload.size());
  return out;
}

std::string kittyImageRemoval(int id) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

}  // namespace umbrarium::graphics
