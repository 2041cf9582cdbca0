#include "eclipse/drawing.h"

#include "console/console.h"
#include "graphics/picture.h"

namespace umbrarium::eclipse {

namespace {

constexpr int kNoticeColor = 28;  // light red, blinking
constexpr int kForeground = 7;

}  // namespace

void showPictureUntilEnter(console::Console& console, const graphics::Picture& picture) {
  console.setColor(kNoticeColor);
  console.writeLine("      After the drawing is completed, press the Enter key to continue");
  console.pauseBeforePicture(3);
  console.setColor(kForeground);

  console.enterGraphics();
  console.showPicture(picture);
  console.setColor(0);
  console.waitForEnter("");
  console.leaveGraphics();
}

void drawEclipse(console::Console& console, const canon::EclipseRecord& record,
                 const EclipseCircumstances& circumstances, double deltaT) {
  showPictureUntilEnter(console, eclipsePicture(record, circumstances, deltaT));
}

}  // namespace umbrarium::eclipse
