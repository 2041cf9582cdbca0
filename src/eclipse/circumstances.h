// The data screen of the accepted eclipse: its circumstances
// (pictures/circumstances.h) as text.
#pragma once

#include "canon/record.h"
#include "pictures/circumstances.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::eclipse {

using pictures::angleText;
using pictures::computeCircumstances;
using pictures::ContactInstant;
using pictures::EclipseCircumstances;
using pictures::kindText;

// The data screen: the screen is cleared, the instants, magnitudes, Saros
// number and radii are shown, ending with 75 underscores in colour 13.
void showEclipseData(console::Console& console, const canon::EclipseRecord& record,
                     const EclipseCircumstances& circumstances);

}  // namespace umbrarium::eclipse
