// Numbers and picture templates written to the console: the text comes from
// numbers/number_text.h, the fit test and the line's end from the Console.
#pragma once

#include <string_view>

#include "numbers/number_text.h"

namespace umbrarium::console {

class Console;

// Writes numbers::numberText(value) and one blank through Console::write
// (fit test included, the blank counted).
void writeNumber(Console& console, double value);

// Writes numbers::formatUsing(...) at the cursor with no fit test, then ends
// the line.
void writeUsing(Console& console, std::string_view pictureTemplate,
                const numbers::TemplateValues& values);

}  // namespace umbrarium::console
