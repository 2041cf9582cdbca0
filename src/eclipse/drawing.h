// The drawing of the accepted eclipse (pictures/drawing.h) on the graphics
// screen.
#pragma once

#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "graphics/picture.h"
#include "pictures/drawing.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::eclipse {

using pictures::eclipsePicture;
using pictures::eclipticSlope;
using pictures::isDeepEclipse;
using pictures::kWindowBottom;
using pictures::kWindowLeft;
using pictures::kWindowRight;
using pictures::kWindowTop;
using pictures::maximumDateLabel;

// The notice, the pause (the terminal asked what it can show), the picture
// until Enter, and the return to a cleared text screen.
void showPictureUntilEnter(console::Console& console, const graphics::Picture& picture);

// The drawing of the eclipse, shown by showPictureUntilEnter.
void drawEclipse(console::Console& console, const canon::EclipseRecord& record,
                 const EclipseCircumstances& circumstances, double deltaT);

}  // namespace umbrarium::eclipse
