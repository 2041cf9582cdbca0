#include "visibility/places.h"

#include <cmath>

#include "console/console.h"

namespace umbrarium::visibility {

const std::array<BuiltInPlace, kBuiltInPlaceCount> builtInPlaces = {{
    {"ATHENS", -23.72, 37.98},         {"BABYLON", -44.5, 32.5},
    {"BANGKOK", -100.51, 13.75},       {"BEIJING", -116.37, 39.91},
    {"BERLIN", -13.39, 52.51},         {"BOGOTA", 74.08, 4.61},
    {"BOMBAY", -72.83, 18.96},         {"BOSTON", 71.06, 42.36},
    {"BUENOS AIRES", 58.40, -34.62},   {"CAIRO", -31.25, 30.04},
    {"CARACAS", 66.92, 10.50},         {"CHICAGO", 87.64, 41.89},
    {"DETROIT", 83.05, 42.33},         {"HONG KONG", -114.17, 22.30},
    {"HOUSTON", 95.37, 29.75},         {"ISTANBUL", -28.96, 41.02},
    {"JAKARTA", -106.81, -6.18},       {"JERUSALEM", -35.22, 31.77},
    {"LONDON", 0.12, 51.52},           {"LOS ANGELES", 118.24, 34.05},
    {"MADRID", 3.70, 40.43},           {"MEXICO CITY", 99.14, 19.42},
    {"MIAMI", 80.20, 25.79},           {"MOSCOW", -37.61, 55.75},
    {"NEW YORK", 74.01, 40.72},        {"NINEVEH", -43.1333, 36.4},
    {"PARIS", -2.35, 48.87},           {"PHILADELPHIA", 75.16, 39.95},
    {"RIO DE JANEIRO", 43.20, -22.90}, {"ROME", -12.48, 41.90},
    {"ST.LOUIS", 90.21, 38.63},        {"SAN FRANCISCO", 122.41, 37.78},
    {"SANTIAGO", 70.65, -33.46},       {"SAO PAULO", 46.63, -23.53},
    {"SEOUL", -127.00, 37.56},         {"SHANGHAI", -121.48, 31.24},
    {"SYDNEY", -151.21, -33.87},       {"TEHRAN", -51.42, 35.69},
    {"TOKYO", -139.77, 35.69},         {"TORONTO", 79.36, 43.66},
    {"UTRECHT", -5.13, 52.09},         {"UXMAL", 89.77, 20.33},
    {"WASHINGTON (DC)", 77.06, 38.92},
}};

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
