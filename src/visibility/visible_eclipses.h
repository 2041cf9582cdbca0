#pragma once

#include <string>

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

// What option 2 keeps from one visit to the next for the whole run: the
// place chosen last, offered again as "45 - LAST PLACE".
struct PlaceMemory {
  Place lastPlace;
  bool lastPlaceOffered = false;
};

// Option 2: the place menu and the list of eclipses visible from the place.
void listVisibleEclipses(console::Console& console, PlaceMemory& memory);

}  // namespace umbrarium::visibility
