// Plain numbers and picture templates: the text of every number the program
// shows, and the layout of every list line. Pure text, for every face.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace umbrarium::numbers {

// One value for a picture template: a number for a "#" field, a string for "&".
using TemplateValue = std::variant<double, std::string>;
using TemplateValues = std::vector<TemplateValue>;

// The plain text of a number: a blank or "-", then the digits ("2007" gives
// " 2007", 0.5 gives " .5").
std::string numberText(double value);

// The values laid out by a picture template: "#" runs with at most one "."
// are numeric fields, "&" a string field, every other character a literal.
// Numbers are rounded half away from zero; a number too wide for its field
// is written after a "%" without alignment. When the values run out, the
// text ends before the first field without a value; a string given for a
// numeric field is written as it is, a number for "&" as numberText.
std::string formatUsing(std::string_view pictureTemplate, const TemplateValues& values);

}  // namespace umbrarium::numbers
