// The program's 43 built-in places, ancient sites among them.
#pragma once

#include <array>
#include <string_view>

namespace umbrarium::sky {

struct BuiltInPlace {
  std::string_view name;  // as the lists' titles show it
  double longitude;       // degrees, positive WEST of Greenwich
  double latitude;        // degrees, positive north
};

inline constexpr int kBuiltInPlaceCount = 43;

// The built-in places in the order of option 2's menu: entry i is number i + 1.
extern const std::array<BuiltInPlace, kBuiltInPlaceCount> builtInPlaces;

}  // namespace umbrarium::sky
