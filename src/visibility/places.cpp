#include "visibility/places.h"

#include <cmath>

#include "console/console.h"

namespace umbrarium::visibility {

const std::array<std::string_view, 15> placeMenuLines = {
    "  1 - Athens, Greece     16 - Istanbul, Turkey   31 - St.Louis, MO",
    "  2 - Babylon            17 - Jakarta            32 - San Francisco, CA",
    "  3 - Bangkok            18 - Jerusalem          33 - Santiago, Chile",
    "  4 - Beijing, China     19 - London, UK         34 - Sao Paulo, Brazil",
    "  5 - Berlin, Germany    20 - Los Angeles, CA    35 - Seoul, Korea",
    "  6 - Bogota, Colombia   21 - Madrid, Spain      36 - Shanghai, China",
    "  7 - Bombay, India      22 - Mexico City        37 - Sydney, Australia",
    "  8 - Boston, MA         23 - Miami, FL          38 - Tehran, Iran",
    "  9 - Buenos Aires       24 - Moscow, Russia     39 - Tokyo, Japan",
    " 10 - Cairo, Egypt       25 - New York, NY       40 - Toronto, Canada",
    " 11 - Caracas, Venez.    26 - Nineveh            41 - Utrecht, Netherl.",
    " 12 - Chicago, IL        27 - Paris, France      42 - Uxmal, Yucatan",
    " 13 - Detroit, MI        28 - Philadelphia, PA   43 - Washington, DC",
    " 14 - Hong Kong          29 - Rio de Janeiro",
    " 15 - Houston, TX        30 - Rome, Italy        44 - OTHER PLACE",
};

Place builtInPlace(int number) {
  const BuiltInPlace& entry = builtInPlaces.at(static_cast<std::size_t>(number - 1));
  return Place{std::string(entry.name), entry.longitude, entry.latitude};
}

namespace {

constexpr std::string_view kChoicePrompt = "   YOUR CHOICE  (0 to Exit) = ";

// The three questions of "44 - OTHER PLACE".
Place askOtherPlace(console::Console& console) {
  Place place;
  console.endLine();
  place.name = console.askText("  Name of place = ");
  if (place.name.empty() || place.name == " ") {
    place.name = "-----";
  }
  console.endLine();
  place.longitude =
      console.askNumber("  Longitude (degrees) (POSITIVE if WEST from Greenwich!) = ");
  console.endLine();
  place.latitude = console.askNumber("  Latitude (degrees) = ");
  return place;
}

}  // namespace

bool choosePlace(console::Console& console, PlaceMemory& memory, Place& place, bool firstShow) {
  if (firstShow) {
    memory.highestPlaceChoice = kOtherPlaceChoice;
    console.endLine();
  }
  for (std::string_view line : placeMenuLines) {
    console.writeLine(line);
  }
  if (memory.highestPlaceChoice == kLastPlaceChoice) {
    console.nextZone();
    console.nextZone();
    console.writeLine("45 - LAST PLACE");
  }
  std::int16_t choice = 0;
  for (;;) {
    console.endLine();
    console.endLine();
    choice = console.askInteger(kChoicePrompt);
    if (choice == 0) {
      return false;
    }
    if (choice >= 1 && choice <= memory.highestPlaceChoice) {
      break;
    }
    console.beep();
  }
  if (choice <= kBuiltInPlaceCount) {
    place = builtInPlace(choice);
  } else if (choice == kOtherPlaceChoice) {
    place = askOtherPlace(console);
  } else {
    place = memory.lastPlace;
  }
  memory.lastPlace = place;
  console.clearScreen();
  console.endLine();
  memory.highestPlaceChoice = kLastPlaceChoice;
  return true;
}

}  // namespace umbrarium::visibility
