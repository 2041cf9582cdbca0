/*
 * Holds the fixed table of built-in places. Each entry is a name, a longitude counted positive
 * west of Greenwich and a latitude counted positive north. Callers read these through
 * builtInPlaces.
 */
#include "sky/places.h"

namespace umbrarium::sky {

// The longitude sign is the reverse of the usual east-positive one: BERLIN, 13.39 degrees east, is
// stored as -13.39, and BOSTON, 71.06 west, as 71.06. kBuiltInPlaceCount fixes the array's length,
// so a new place needs the count raised; any entries left without an initializer would get an
// empty name and zero coordinates.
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

}  // namespace umbrarium::sky
