// Option 1: the list of all eclipses of a period of years.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "numbers/number_text.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::lists {

// The picture of one list line: year, month, day, a bar, T1, T2, Tm, T3, T4,
// a bar, the magnitude and the Saros number.
extern const std::string kAllEclipsesTemplate;

// The values of the list line of one eclipse. deltaTSeconds is the record's
// Delta T for Universal Time, or 0 for Dynamical Time. A contact that the
// eclipse does not have, or whose computation does not settle, shows "-----".
numbers::TemplateValues allEclipsesRowValues(const canon::EclipseRecord& record,
                                             double deltaTSeconds);

// The list line of one eclipse (73 characters), as it goes to screen and file.
std::string allEclipsesLine(const canon::EclipseRecord& record, double deltaTSeconds);

// Option 1: the list of all eclipses of a period.
void listAllEclipses(console::Console& console,
                     const std::filesystem::path& canonPath = canon::kCanonFileName);

}  // namespace umbrarium::lists
