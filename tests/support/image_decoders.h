// Readers of the images sent to the terminal and written to files, for the
// tests' round trips: a Sixel reader, a Kitty reader (base64, then zlib
// inflate) and a PNG reader (libpng).
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/palette.h"

namespace umbrarium::testing {

using graphics::Rgb;

// A small Sixel reader for the forms the encoder uses: colour registers set
// with "#n;2;r;g;b", selected with "#n", runs "!count", "$" and "-".
struct DecodedSixel {
  int width = 0, height = 0;
  std::vector<int> registers;  // per pixel, -1 where nothing was drawn
  std::array<Rgb, 256> colors{};
};

inline DecodedSixel decodeSixel(const std::string& data) {
  DecodedSixel image;
  const std::size_t start = data.find('q');
  EXPECT_EQ(data.rfind("\x1bP", 0), 0u);
  EXPECT_EQ(data.substr(data.size() - 2), "\x1b\\");
  std::size_t i = start + 1;
  auto number = [&]() {
    int value = 0;
    while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i])))
      value = value * 10 + (data[i++] - '0');
    return value;
  };
  if (data[i] == '"') {
    ++i;
    number();
    ++i;
    number();
    ++i;
    image.width = number();
    ++i;
    image.height = number();
  }
  image.registers.assign(static_cast<std::size_t>(image.width) * image.height, -1);
  int x = 0, band = 0, color = 0;
  while (i < data.size() - 2) {
    const char c = data[i];
    if (c == '#') {
      ++i;
      color = number();
      if (data[i] == ';') {
        ++i;
        number();
        ++i;
        const int r = number();
        ++i;
        const int g = number();
        ++i;
        const int b = number();
        image.colors[static_cast<std::size_t>(color)] =
            Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b)};
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      band += 6;
      ++i;
    } else {
      int count = 1;
      if (c == '!') {
        ++i;
        count = number();
      }
      const int bits = data[i++] - 63;
      EXPECT_TRUE(bits >= 0 && bits < 64);
      for (int k = 0; k < count; ++k, ++x) {
        for (int row = 0; row < 6; ++row) {
          if ((bits & (1 << row)) && x < image.width && band + row < image.height) {
            image.registers[static_cast<std::size_t>(band + row) * image.width + x] = color;
          }
        }
      }
    }
  }
  return image;
}

// A Kitty reader: the keys of the first chunk, the chunks' payloads joined,
// base64 decoded and zlib inflated into RGB pixels.
struct DecodedKitty {
  std::string keys;
  int width = 0, height = 0, chunks = 0;
  bool chunksWellFormed = true;
  std::vector<std::uint8_t> rgb;
};

inline std::vector<std::uint8_t> unbase64(const std::string& text) {
  std::vector<std::uint8_t> out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    if (c >= '0' && c <= '9') digit = c - '0' + 52;
    if (c == '+') digit = 62;
    if (c == '/') digit = 63;
    if (digit < 0) continue;
    value = value << 6 | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(value >> bits));
    }
  }
  return out;
}

inline int keyValue(const std::string& keys, const std::string& key) {
  const std::size_t at = ("," + keys).find("," + key + "=");
  if (at == std::string::npos) return -1;
  return std::atoi(keys.c_str() + at + key.size() + 1);
}

inline DecodedKitty decodeKitty(const std::string& data) {
  DecodedKitty image;
  std::string payload;
  std::size_t at = 0;
  while (at < data.size()) {
    EXPECT_EQ(data.compare(at, 3, "\x1b_G"), 0) << "chunk " << image.chunks;
    const std::size_t semicolon = data.find(';', at);
    const std::size_t end = data.find("\x1b\\", at);
    if (semicolon == std::string::npos || end == std::string::npos) break;
    const std::string keys = data.substr(at + 3, semicolon - at - 3);
    const std::string piece = data.substr(semicolon + 1, end - semicolon - 1);
    const bool last = end + 2 == data.size();
    if (image.chunks == 0) {
      image.keys = keys;
    } else {
      image.chunksWellFormed &= keys == (last ? "m=0" : "m=1");
    }
    image.chunksWellFormed &= keyValue(keys, "m") == (last ? 0 : 1);
    image.chunksWellFormed &= piece.size() <= 4096;
    payload += piece;
    ++image.chunks;
    at = end + 2;
  }
  image.width = keyValue(image.keys, "s");
  image.height = keyValue(image.keys, "v");
  const std::vector<std::uint8_t> compressed = unbase64(payload);
  image.rgb.resize(static_cast<std::size_t>(std::max(0, image.width * image.height * 3)));
  uLongf size = image.rgb.size();
  EXPECT_EQ(uncompress(image.rgb.data(), &size, compressed.data(), compressed.size()), Z_OK);
  EXPECT_EQ(size, image.rgb.size());
  return image;
}

// A PNG file read with libpng: its chunks in order, the header's bit depth
// and colour type, the PLTE colours, and the pixels as 8-bit RGB.
struct DecodedPng {
  int width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  std::vector<std::string> chunks;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> rgb;
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline DecodedPng decodePng(const std::string& bytes) {
  DecodedPng image;
  const auto bigEndian = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = bigEndian(at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) break;
    if (type == "IHDR" && length == 13) {
      image.bitDepth = static_cast<unsigned char>(bytes[at + 16]);
      image.colorType = static_cast<unsigned char>(bytes[at + 17]);
    }
    if (type == "PLTE") {
      for (std::size_t i = 0; i + 3 <= length; i += 3) {
        image.palette.push_back(Rgb{static_cast<std::uint8_t>(bytes[at + 8 + i]),
                                    static_cast<std::uint8_t>(bytes[at + 9 + i]),
                                    static_cast<std::uint8_t>(bytes[at + 10 + i])});
      }
    }
    image.chunks.push_back(type);
    at += 12 + length;
  }
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&reader, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "libpng: " << reader.message;
    return image;
  }
  reader.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.rgb.resize(PNG_IMAGE_SIZE(reader));
  if (!png_image_finish_read(&reader, nullptr, image.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng: " << reader.message;
  }
  png_image_free(&reader);
  return image;
}

}  // namespace umbrarium::testing
