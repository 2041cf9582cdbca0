/*
 * Writes numbers to a Console: writeNumber adds one blank and goes through Console::write, and
 * writeUsing passes the formatted template to writeWrapping, then ends the line.
 */
#include "console/numbers.h"

#include <string>

#include "console/console.h"

namespace umbrarium::console {

void writeNumber(Console& console, double value) {
  console.write(numbers::numberText(value) + " ");
}

void writeUsing(Console& console, std::string_view pictureTemplate,
                const numbers::TemplateValues& values) {
  console.writeWrapping(numbers::formatUsing(pictureTemplate, values));
  console.endLine();
}

}  // namespace umbrarium::console
