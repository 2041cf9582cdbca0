// The numbers of the answers, written straight from their decimals, against
// the libraries' own writing of the same rounded double (nlohmann-json for
// JSON, std::to_chars for text and CSV): the files keep every byte they had.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cli/number_format.h"

namespace umbrarium::cli {
namespace {

std::string libraryText(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return nlohmann::json(std::round(value * scale) / scale + 0.0).dump();
}

std::string ourText(double value, int decimals) {
  JsonNumberBuffer buffer;
  return std::string(jsonNumberText(value, decimals, buffer));
}

std::string libraryFixedText(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text,
                                    std::round(value * scale) / scale + 0.0,
                                    std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

std::string ourFixedText(double value, int decimals) {
  NumberBuffer buffer;
  return std::string(fixedText(value, decimals, buffer));
}

TEST(NumberFormat, WritesWhatTheLibrariesWrite) {
  const double cases[] = {0,          -0.0,       1.4759,     66.0,        2454340.9426043,
                          1060408.634005, 1054532.236653, 2452952.627966, 0.0004, 0.001,
                          0.00149,    -0.105,     -33.9,      359.95,      999999999.9999996,
                          9.99e14,    1e15,       123456789012.5, -1e-9,  47000.04};
  for (const double value : cases) {
    for (int decimals = 0; decimals <= 6; ++decimals) {
      EXPECT_EQ(ourText(value, decimals), libraryText(value, decimals))
          << value << " to " << decimals << " decimals";
      EXPECT_EQ(ourFixedText(value, decimals), libraryFixedText(value, decimals))
          << value << " to " << decimals << " decimals";
    }
  }
  EXPECT_EQ(ourText(std::numeric_limits<double>::quiet_NaN(), 2), "null");
  EXPECT_EQ(ourText(std::numeric_limits<double>::infinity(), 2), "null");
  EXPECT_EQ(ourText(1.4759, 4), "1.4759");
  EXPECT_EQ(ourText(66, 1), "66.0");
  EXPECT_EQ(ourFixedText(-0.04, 1), "0.0");
  EXPECT_EQ(ourFixedText(-0.05, 1), "-0.1");
  EXPECT_EQ(ourFixedText(0.005, 3), "0.005");
  EXPECT_EQ(ourFixedText(2934.4, 0), "2934");
}

// Numbers of every size the answers hold (Julian Days, angles, magnitudes,
// seconds of Delta T), at every rounding.
TEST(NumberFormat, WritesWhatTheLibrariesWriteForAMillionNumbers) {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> exponent(-4, 8);
  std::uniform_real_distribution<double> unit(-1, 1);
  int differences = 0;
  for (int i = 0; i < 1000000; ++i) {
    const double value = unit(random) * std::pow(10.0, exponent(random));
    const int decimals = i % 7;
    if (ourText(value, decimals) != libraryText(value, decimals) && ++differences <= 5) {
      ADD_FAILURE() << value << " to " << decimals << " decimals: " << ourText(value, decimals)
                    << " against " << libraryText(value, decimals);
    }
    if (ourFixedText(value, decimals) != libraryFixedText(value, decimals) &&
        ++differences <= 5) {
      ADD_FAILURE() << value << " to " << decimals << " decimals: "
                    << ourFixedText(value, decimals) << " against "
                    << libraryFixedText(value, decimals);
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace umbrarium::cli
