// Fuzz target: the world map of any eclipse record. The first byte chooses
// how the rest makes the record: as a canon line (even), or (odd) its bytes
// straight into the record's numbers, so that values no line can hold (NaN,
// infinities, huge or tiny ones) reach the computation too, Delta T
// included. The map is computed and drawn as the braille and the stroke
// pictures and on a small raster, which asks the shading at every cell and
// pixel.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "canon/delta_t.h"
#include "canon/record.h"
#include "pictures/circumstances.h"
#include "pictures/world_map.h"
#include "graphics/cells.h"
#include "graphics/picture.h"
#include "graphics/raster.h"

namespace canon = umbrarium::canon;

namespace {

// Takes the next 8 bytes as a double (zero past the end).
class Numbers {
 public:
  Numbers(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned char nextByte() { return at_ < size_ ? data_[at_++] : 0; }
  double next() {
    unsigned char bytes[sizeof(double)] = {};
    for (unsigned char& byte : bytes) byte = nextByte();
    double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  template <std::size_t N>
  void fill(std::array<double, N>& values) {
    for (double& value : values) value = next();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  canon::EclipseRecord record;
  double deltaT = 0;
  if (data[0] % 2 == 0) {
    const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    record = canon::parseEclipseRecord(line.substr(0, line.find('\n')));
    deltaT = canon::deltaTSeconds(record.year, record.month);
  } else {
    Numbers numbers(data + 1, size - 1);
    record.year = numbers.next();
    record.month = static_cast<std::int16_t>(numbers.nextByte() % 14);
    record.day = numbers.next();
    record.kind = static_cast<std::int16_t>(data[0] / 2 % 6);
    record.referenceHour = numbers.next();
    numbers.fill(record.x);
    numbers.fill(record.y);
    numbers.fill(record.penumbraRadius);
    numbers.fill(record.umbraRadius);
    numbers.fill(record.moonRadius);
    numbers.fill(record.moonRightAscension);
    numbers.fill(record.moonDeclination);
    numbers.fill(record.moonParallax);
    deltaT = numbers.next();
  }
  const auto circumstances = umbrarium::pictures::computeCircumstances(record, deltaT);
  const umbrarium::graphics::Picture picture =
      umbrarium::pictures::worldMapPicture(record, circumstances, deltaT);
  for (const umbrarium::graphics::Label& label : picture.labels()) {
    if (label.row < 1 || label.row > umbrarium::graphics::kLabelRows || label.column < 1 ||
        label.column + static_cast<int>(label.text.size()) - 1 >
            umbrarium::graphics::kLabelColumns) {
      __builtin_trap();
    }
  }
  static_cast<void>(umbrarium::graphics::braillePicture(picture, 80, 24));
  static_cast<void>(umbrarium::graphics::strokePicture(picture, 80, 24));
  static_cast<void>(umbrarium::graphics::rasterise(picture, 64, 48));
  return 0;
}
