// The places of option 2: the 43 built-in places, the place menu and the
// entry of another place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sky/places.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::visibility {

// A geographic place: longitude in degrees, positive west of Greenwich;
// latitude in degrees, positive north.
struct Place {
  std::string name;
  double longitude = 0;
  double latitude = 0;
};

// What option 2 keeps for the whole run: the place chosen last, and the
// highest number the place menu accepts (44, or 45 once a place has been
// chosen in this visit, when "45 - LAST PLACE" is offered).
struct PlaceMemory {
  Place lastPlace;
  std::int16_t highestPlaceChoice = 44;
};

using sky::BuiltInPlace;
using sky::builtInPlaces;
using sky::kBuiltInPlaceCount;
inline constexpr std::int16_t kOtherPlaceChoice = 44;
inline constexpr std::int16_t kLastPlaceChoice = 45;

// The 15 lines of the place menu, printed as they stand.
extern const std::array<std::string_view, 15> placeMenuLines;

// The built-in place with menu number 1 to 43.
Place builtInPlace(int number);

// Shows the place menu and reads the choice. Returns false when the user
// answered 0 (leave option 2); otherwise sets `place` to the chosen place,
// clears the screen, prints one empty line and returns true. `firstShow` is
// true when option 2 has just been entered from the main menu.
bool choosePlace(console::Console& console, PlaceMemory& memory, Place& place, bool firstShow);

}  // namespace umbrarium::visibility
