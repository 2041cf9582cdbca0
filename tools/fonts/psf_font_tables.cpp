// Turns PC Screen Font files (PSF 1 or 2, gzip-compressed as Debian ships
// them in /usr/share/consolefonts) into the C++ glyph tables of the picture's
// labels: the printable ASCII characters, the two column separators of code
// page 437 (│ and ║) and the plus-minus sign (±), one row of bits per glyph
// line.
//
//   psf_font_tables OUTPUT.cpp FONT.psf.gz...
//
// The output is written beside the target and renamed into place.
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct PsfFont {
  int width = 0, height = 0, bytesPerRow = 0, bytesPerGlyph = 0;
  std::vector<std::uint8_t> glyphs;     // every glyph, bytesPerGlyph each
  std::map<char32_t, int> glyphOfCode;  // from the font's Unicode table
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const int count = gzread(file, buffer, sizeof buffer);
    if (count < 0) {
      gzclose(file);
      throw std::runtime_error(path + ": not a readable gzip file");
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  gzclose(file);
  return bytes;
}

std::uint32_t little32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes.at(at)) |
         static_cast<std::uint32_t>(bytes.at(at + 1)) << 8 |
         static_cast<std::uint32_t>(bytes.at(at + 2)) << 16 |
         static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

// One UTF-8 character from `bytes` at `at`, which moves past it.
char32_t utf8At(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  const std::uint8_t lead = bytes.at(at++);
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t code = more == 3   ? lead & 0x07
                  : more == 2 ? lead & 0x0F
                  : more == 1 ? lead & 0x1F
                              : lead;
  while (more-- > 0) code = (code << 6) | (bytes.at(at++) & 0x3F);
  return code;
}

PsfFont readPsf(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readGzip(path);
  PsfFont font;
  std::size_t glyphCount = 0, headerSize = 0;
  bool hasTable = false, version1 = false;
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    version1 = true;
    glyphCount = (bytes[2] & 0x01) != 0 ? 512 : 256;
    hasTable = (bytes[2] & 0x06) != 0;
    font.height = bytes[3];
    font.width = 8;
    headerSize = 4;
  } else if (bytes.size() >= 32 && little32(bytes, 0) == 0x864AB572u) {
    headerSize = little32(bytes, 8);
    hasTable = (little32(bytes, 12) & 1) != 0;
    glyphCount = little32(bytes, 16);
    font.height = static_cast<int>(little32(bytes, 24));
    font.width = static_cast<int>(little32(bytes, 28));
  } else {
    throw std::runtime_error(path + ": not a PSF font");
  }
  if (font.width < 1 || font.width > 16 || font.height < 1 || font.height > 32) {
    throw std::runtime_error(path + ": glyphs larger than 16 x 32 are not supported");
  }
  font.bytesPerRow = (font.width + 7) / 8;
  font.bytesPerGlyph = font.bytesPerRow * font.height;
  const std::size_t glyphBytes = glyphCount * static_cast<std::size_t>(font.bytesPerGlyph);
  if (bytes.size() < headerSize + glyphBytes) throw std::runtime_error(path + ": truncated");
  font.glyphs.assign(bytes.begin() + static_cast<std::ptrdiff_t>(headerSize),
                     bytes.begin() + static_cast<std::ptrdiff_t>(headerSize + glyphBytes));
  if (!hasTable) {
    for (int code = 0; code < static_cast<int>(glyphCount); ++code) font.glyphOfCode[code] = code;
    return font;
  }
  std::size_t at = headerSize + glyphBytes;
  for (int glyph = 0; glyph < static_cast<int>(glyphCount) && at < bytes.size(); ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (version1) {
        const unsigned value = bytes.at(at) | bytes.at(at + 1) << 8;
        at += 2;
        if (value == 0xFFFF) break;
        if (value == 0xFFFE) inSequence = true;
        if (!inSequence && value != 0xFFFE) font.glyphOfCode.emplace(value, glyph);
      } else {
        if (bytes.at(at) == 0xFF) {
          ++at;
          break;
        }
        if (bytes.at(at) == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        const char32_t code = utf8At(bytes, at);
        if (!inSequence) font.glyphOfCode.emplace(code, glyph);
      }
    }
  }
  return font;
}

// The rows of the glyph of a character, bit (width - 1 - x) for pixel x.
std::vector<unsigned> glyphRows(const PsfFont& font, char32_t code) {
  std::vector<unsigned> rows(static_cast<std::size_t>(font.height), 0);
  const auto found = font.glyphOfCode.find(code);
  if (found == font.glyphOfCode.end())
    throw std::runtime_error("the font has no glyph for a character");
  const std::size_t start = static_cast<std::size_t>(found->second) * font.bytesPerGlyph;
  for (int y = 0; y < font.height; ++y) {
    unsigned bits = 0;
    for (int b = 0; b < font.bytesPerRow; ++b) {
      bits = bits << 8 | font.glyphs[start + static_cast<std::size_t>(y * font.bytesPerRow + b)];
    }
    rows[static_cast<std::size_t>(y)] = bits >> (font.bytesPerRow * 8 - font.width);
  }
  return rows;
}

// The double vertical line: two strokes as thick as the single line's, a
// stroke's width apart, around its place (these fonts have no glyph of their
// own for it).
std::vector<unsigned> doubledStroke(const PsfFont& font, const std::vector<unsigned>& single) {
  std::vector<unsigned> rows = single;
  const unsigned mask = (1u << font.width) - 1;
  for (unsigned& row : rows) {
    const int thickness = __builtin_popcount(row);
    if (thickness == 0) continue;
    row = ((row << thickness) | (row >> thickness)) & mask;
  }
  return rows;
}

std::string hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp FONT.psf.gz...\n", argv[0]);
    return 2;
  }
  try {
    std::string out =
        "// Generated by tools/fonts/psf_font_tables from Debian's Terminus console\n"
        "// fonts (console-setup-linux, SIL Open Font License 1.1). Do not edit;\n"
        "// regenerate from the project's root with:\n"
        "//   psf_font_tables src/graphics/font_tables.cpp FONT...\n"
        "// with these fonts in this order:\n";
    for (int i = 2; i < argc; ++i) {
      out += std::string("//     ") + argv[i] + "\n";
    }
    out +=
        "\n#include \"graphics/fonts.h\"\n\n"
        "namespace umbrarium::graphics {\n\n"
        "// clang-format off\n";
    std::string list;
    for (int i = 2; i < argc; ++i) {
      const PsfFont font = readPsf(argv[i]);
      const std::string name =
          "kGlyphs" + std::to_string(font.width) + "x" + std::to_string(font.height);
      out += "// " + std::string(argv[i]).substr(std::string(argv[i]).rfind('/') + 1) + "\n";
      out += "constexpr std::uint16_t " + name + "[] = {\n";
      std::vector<char32_t> codes;
      for (char32_t code = 32; code < 127; ++code) codes.push_back(code);
      codes.push_back(U'\u2502');
      codes.push_back(U'\u2551');
      codes.push_back(U'\u00B1');
      for (char32_t code : codes) {
        std::vector<unsigned> rows;
        if (code == U'\u2551') {
          rows = doubledStroke(font, glyphRows(font, U'\u2502'));
        } else {
          rows = glyphRows(font, code);
        }
        out += "   ";
        for (unsigned row : rows) {
          out += ' ';
          out += hex(row);
          out += ',';
        }
        out += "\n";
      }
      out += "};\n\n";
      list += "    {" + std::to_string(font.width) + ", " + std::to_string(font.height) + ", " +
              name + "},\n";
    }
    out += "constexpr FontTable kTables[] = {\n" + list + "};\n// clang-format on\n\n";
    out += "const std::span<const FontTable> kFontTables(kTables);\n";
    out += "\n}  // namespace umbrarium::graphics\n";

    const std::string target = argv[1];
    const std::string temporary = target + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error(temporary + ": " + std::strerror(errno));
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    const int writeErrno = errno;
    if (std::fclose(file) != 0 || !written) {
      std::remove(temporary.c_str());
      throw std::runtime_error(temporary + ": " + std::strerror(written ? errno : writeErrno));
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
      const int renameErrno = errno;
      std::remove(temporary.c_str());
      throw std::runtime_error(target + ": " + std::strerror(renameErrno));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "psf_font_tables: %s\n", error.what());
    return 1;
  }
  return 0;
}
